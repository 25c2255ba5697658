// The shipped reference host in a real JVM: every host method the game calls exists with the game's argument and
// answer types, the answers come from system properties, and the outcomes come back as messages to "Corvane".
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "JvmTestSupport.h"

using engine::HostArgs;
using engine::HostCallError;
using jvmtest::JvmTest;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

class ReferenceHostTest : public JvmTest {
protected:
    void SetUp() override {
        JvmTest::SetUp();
        if (IsSkipped()) return;
        Become(jvmtest::kReferenceHost);
    }
    // The messages delivered by the next frame.
    std::vector<std::string> Delivered() {
        receiver->got.clear();
        Run(1);
        return receiver->got;
    }
};

TEST_F(ReferenceHostTest, EveryHostMethodWithTheGamesArgumentTypes) {
    // Untyped calls: name and arguments as the Android platform sends them.
    const std::pair<const char*, HostArgs> untyped[] = {
        {"Login", {}},
        {"ShowSplashAd", {}},
        {"ShowRewardedVideoAd", {std::string("GetFreeCoin")}},
        {"ShowBannerAd", {true}},
        {"HideBannerAd", {false}},
        {"ShowInterstitialAd", {true}},
        {"HideInterstitialAd", {true}},
        {"ShowInterstitialVideoAd", {false}},
        {"ShowNativeAd", {true, false}},
        {"HideNativeAd", {true}},
        {"ShowNativeIconAd", {false, true}},
        {"ShowFullScreenAd", {true}},
        {"ShowToast", {std::string("提示")}},
        {"Pay", {6, std::string("p1"), std::string("n"), std::string("d")}},
        {"Replenishment", {}},
        {"MoreWonderful", {}},
        {"ShowContact", {}},
        {"PrivacyPolicy", {std::string("personal"), false}},
        {"Quit", {}},
        {"SetLoopAdState", {true}},
    };
    for (const auto& [method, args] : untyped) EXPECT_NO_THROW(Host().Call(method, args)) << method;

    // Typed calls and their answers without any setting.
    EXPECT_EQ(Host().CallInt("AllowLumoQuit", {}), 0);
    EXPECT_FALSE(Host().CallBool("InitAdSdkAtFirst", {}));
    EXPECT_EQ(Host().CallString("GetAppType", {}), "0");
    EXPECT_FALSE(Host().CallBool("MoreWonderfulAllowed", {}));
    EXPECT_FALSE(Host().CallBool("IsTimeEnable", {}));
    EXPECT_EQ(Host().CallInt("GetAppLanguage", {}), 0);
    EXPECT_EQ(Host().Describe(), "jvm:com.velora.engine.ReferenceHost");
}

TEST_F(ReferenceHostTest, AnswersComeFromSystemProperties) {
    SetProperty("velora.host.appType", " 1 ");
    SetProperty("velora.host.allowQuit", "1");
    SetProperty("velora.host.initAdSdkAtFirst", "TRUE");
    SetProperty("velora.host.moreWonderfulAllowed", "true");
    SetProperty("velora.host.timeEnable", "true");
    SetProperty("velora.host.appLanguage", "14");
    EXPECT_EQ(Host().CallString("GetAppType", {}), " 1 ");  // the text as it is: reading it is the game's business
    EXPECT_EQ(Host().CallInt("AllowLumoQuit", {}), 1);
    EXPECT_TRUE(Host().CallBool("InitAdSdkAtFirst", {}));
    EXPECT_TRUE(Host().CallBool("MoreWonderfulAllowed", {}));
    EXPECT_TRUE(Host().CallBool("IsTimeEnable", {}));
    EXPECT_EQ(Host().CallInt("GetAppLanguage", {}), 14);

    // A setting that cannot be read fails the call and names the setting.
    SetProperty("velora.host.allowQuit", "yes");
    SetProperty("velora.host.timeEnable", "1");
    try {
        Host().CallInt("AllowLumoQuit", {});
        ADD_FAILURE() << "no error";
    } catch (const HostCallError& e) {
        EXPECT_THAT(e.what(), HasSubstr("velora.host.allowQuit: expected an integer, got 'yes'"));
    }
    EXPECT_THROW(Host().CallBool("IsTimeEnable", {}), HostCallError);

    // Methods named in velora.host.fail throw.
    SetProperty("velora.host.fail", "Login,Pay");
    try {
        Host().Call("Login", {});
        ADD_FAILURE() << "no error";
    } catch (const HostCallError& e) {
        EXPECT_THAT(e.what(), HasSubstr("java.lang.IllegalStateException: ReferenceHost.Login fails as velora.host.fail asks"));
    }
    EXPECT_THROW(Host().Call("Pay", {1, std::string("p"), std::string("n"), std::string("d")}), HostCallError);
    EXPECT_NO_THROW(Host().Call("ShowSplashAd", {}));
}

TEST_F(ReferenceHostTest, OutcomesComeBackAsMessagesToTheReceiver) {
    struct Case {
        std::vector<std::pair<const char*, const char*>> settings;
        const char* method;
        HostArgs args;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {{}, "Login", {}, {"OnLogin(true)"}},
        {{{"velora.host.login", "false"}}, "Login", {}, {"OnLogin(false)"}},
        {{{"velora.host.login", "none"}}, "Login", {}, {}},
        {{}, "ShowSplashAd", {}, {"OnSplashAdFinish(true)"}},
        {{}, "ShowRewardedVideoAd", {std::string("GetFreeCoin")}, {"OnRewardedVideoAdSuccess(GetFreeCoin)"}},
        {{{"velora.host.reward", "fail"}}, "ShowRewardedVideoAd", {std::string("奖励")}, {"OnRewardedVideoAdFail(奖励)"}},
        {{}, "Pay", {6, std::string("p1"), std::string("n"), std::string("d")}, {"OnPaySuccess(p1)"}},
        {{{"velora.host.pay", "fail"}}, "Pay", {6, std::string("p2"), std::string(""), std::string("")}, {"OnPayFail(p2)"}},
        {{}, "PrivacyPolicy", {std::string("privacy"), true}, {"OnPrivacyAgreed()"}},
        {{{"velora.host.privacyAgree", "false"}}, "PrivacyPolicy", {std::string("privacy"), true}, {}},
        {{}, "PrivacyPolicy", {std::string("sdk"), false}, {}},
        {{}, "ShowBannerAd", {true}, {}},
    };
    for (const auto& c : cases) {
        for (const auto& [key, value] : c.settings) SetProperty(key, value);
        Host().Call(c.method, c.args);
        EXPECT_EQ(Delivered(), c.messages) << c.method;
        for (const auto& [key, value] : c.settings) SetProperty(key, "");
    }

    SetProperty("velora.host.reward", "maybe");
    EXPECT_THROW(Host().Call("ShowRewardedVideoAd", {std::string("x")}), HostCallError);
}

TEST_F(ReferenceHostTest, DelayedAnswersArriveFromAnotherThread) {
    // The test host holds the answer thread back just before it sends, so the frames in between see nothing
    // whatever the machine's load, and lets it go when asked, waiting until it has sent.
    SetProperty("velora.host.answerDelayMs", "1");
    Become(jvmtest::kTestHost);
    Host().CallStatic("holdAnswers", {});
    Become(jvmtest::kReferenceHost);
    Host().Call("Login", {});
    Become(jvmtest::kTestHost);
    EXPECT_TRUE(Host().CallStaticBool("awaitHeldAnswer", {10000})) << "no answer thread";
    receiver->got.clear();
    Run(3);
    EXPECT_THAT(receiver->got, IsEmpty()) << "sent during the call";
    Host().CallStatic("releaseAnswers", {});
    EXPECT_THAT(Delivered(), ElementsAre("OnLogin(true)"));
}

}  // namespace
