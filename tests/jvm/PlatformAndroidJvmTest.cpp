// The Android platform against the reference host in a real JVM: every operation goes through with the answers
// of the host's settings, the outcomes come back as host messages and become the application's events, a host
// method that throws becomes the platform's warning and fallback, and odd texts travel both ways unchanged.
#include <gmock/gmock.h>

#include "JvmTestSupport.h"
#include "platform/PlatformTestSupport.h"
#include "frame/UI/UIExtension.h"
#include "frame/UI/UIFormId.h"
#include "platform/PlatformAndroid.h"

using nlohmann::json;
using platformtest::PlatformWorld;
using platformtest::WorldSetup;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using VeloraGame::PlatformAndroid;

namespace {

// Lower case as in Op::answer; the host trace writes the same values as True and False.
std::string B(bool v) { return v ? "true" : "false"; }

// Keeps only warnings, in the order they were logged since the last Clear. Info lines, which a
// successful call may also write, therefore do not disturb the exact comparisons in the tests.
std::vector<std::string> Warnings(const engine::LogCapture& log) {
    std::vector<std::string> lines;
    for (const auto& l : log.Lines())
        if (l.level == engine::LogLevel::Warning) lines.push_back(l.text);
    return lines;
}

// The platform world with the JVM's reference host in place of the substitute (which served the start).
class PlatformAndroidJvmTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string skip = jvmtest::StartTestJvm();
        // The skip returns from SetUp here, so world stays null and TearDown has to test for it.
        if (!skip.empty()) GTEST_SKIP() << skip;
        world = std::make_unique<PlatformWorld>(WorldSetup{.fakeHost = false});
        Become(jvmtest::kReferenceHost);
        world->engine.SetHost(std::make_unique<engine::JniHost>());
        // The cast gives null when the current platform is of another class. The assertion then
        // ends SetUp, and googletest does not run the test body, so the tests use android without
        // checking it.
        android = dynamic_cast<PlatformAndroid*>(world->Ad().CurrentGamePlatform());
        ASSERT_NE(android, nullptr);
        // Building the world may already have logged lines and called the host. Both records start
        // empty, so a test sees what happened after this point.
        world->log.Clear();
        world->hostTrace.clear();
    }
    void TearDown() override {
        // Java system properties belong to the process's one JVM and outlive the engine, so a
        // setting left behind would change the answers in later tests. Reset clears them through
        // the host, which needs the world's engine still alive.
        if (world) m_activity.Reset(world->engine.Host());
    }

    // Change the activity's class only through here: HostActivity remembers the last class it was
    // given and goes back to that one after setting a property.
    void Become(const char* hostClass) { m_activity.Become(hostClass); }
    void SetProperty(const std::string& key, const std::string& value) {
        m_activity.SetProperty(world->engine.Host(), key, value);
    }
    // Drops the events recorded so far, runs two frames and returns what those frames recorded.
    // Messages the host sent earlier but that are still waiting for a frame are included, so a
    // test can make several calls first and collect their outcomes together.
    std::vector<std::string> EventsAfterAFrame() {
        world->Events().clear();
        world->Run(2);
        return world->EventTexts();
    }

    std::unique_ptr<PlatformWorld> world;
    // Borrowed from the world, so valid only as long as world is.
    PlatformAndroid* android = nullptr;

private:
    jvmtest::HostActivity m_activity;
};

TEST_F(PlatformAndroidJvmTest, EveryOperationGoesThroughAndAnswersWhatTheHostSays) {
    SetProperty("velora.host.appType", "1");
    SetProperty("velora.host.allowQuit", "1");
    SetProperty("velora.host.initAdSdkAtFirst", "true");
    SetProperty("velora.host.moreWonderfulAllowed", "true");
    SetProperty("velora.host.timeEnable", "true");
    SetProperty("velora.host.appLanguage", "14");
    struct Op {
        const char* name;
        // Turns the result into text so that operations returning bool, int, a language or nothing
        // fit in one table; those without a result give an empty text.
        std::function<std::string(PlatformAndroid&)> run;
        std::string answer;
        json trace;  // the host lines of the call
    };
    // The expected trace line of a successful call. Each argument is preceded by a bar, so Pay(6,
    // "p1", "n", "d") gives "|6|p1|n|d" and a call without arguments gives an empty text.
    auto line = [](const char* method, const char* args) { return json{{"method", method}, {"args", args}, {"ok", true}}; };
    // A call that returns a value also records it under "answer", with the type the host used:
    // AllowLumoQuit gives the number 1, GetAppType the text "1".
    auto typed = [&](const char* method, json answer) {
        json l = line(method, "");
        l["answer"] = std::move(answer);
        return l;
    };
    // The last braces of each entry form a JSON array with one object per host call. Most
    // operations make one call; SwitchEnable makes its one call to GetAppType, and Quit makes two,
    // asking AllowLumoQuit first.
    const Op ops[] = {
        {"AllowLumoQuit", [](PlatformAndroid& p) { return B(p.AllowLumoQuit()); }, "false", {typed("AllowLumoQuit", 1)}},
        {"InitAdSdkAtFirst", [](PlatformAndroid& p) { return B(p.InitAdSdkAtFirst()); }, "true", {typed("InitAdSdkAtFirst", true)}},
        {"GetAppType", [](PlatformAndroid& p) { return std::to_string(p.GetAppType()); }, "1", {typed("GetAppType", "1")}},
        {"SwitchEnable", [](PlatformAndroid& p) { return B(p.SwitchEnable()); }, "true", {typed("GetAppType", "1")}},
        {"ShowRewardedVideoAd", [](PlatformAndroid& p) { return B(p.ShowRewardedVideoAd("GetFreeCoin")); }, "true",
         {line("ShowRewardedVideoAd", "|GetFreeCoin")}},
        {"ShowBannerAd", [](PlatformAndroid& p) { return B(p.ShowBannerAd(true)); }, "true", {line("ShowBannerAd", "|True")}},
        {"HideBannerAd", [](PlatformAndroid& p) { p.HideBannerAd(false); return std::string(); }, "", {line("HideBannerAd", "|False")}},
        {"ShowInterstitialAd", [](PlatformAndroid& p) { return B(p.ShowInterstitialAd(true)); }, "true",
         {line("ShowInterstitialAd", "|True")}},
        {"HideInterstitialAd", [](PlatformAndroid& p) { return B(p.HideInterstitialAd(true)); }, "true",
         {line("HideInterstitialAd", "|True")}},
        {"ShowInterstitialVideoAd", [](PlatformAndroid& p) { return B(p.ShowInterstitialVideoAd(false)); }, "true",
         {line("ShowInterstitialVideoAd", "|False")}},
        {"ShowNativeAd", [](PlatformAndroid& p) { return B(p.ShowNativeAd(true, false)); }, "true",
         {line("ShowNativeAd", "|True|False")}},
        {"HideNativeAd", [](PlatformAndroid& p) { p.HideNativeAd(true); return std::string(); }, "", {line("HideNativeAd", "|True")}},
        {"ShowNativeIconAd", [](PlatformAndroid& p) { return B(p.ShowNativeIconAd(false, true)); }, "true",
         {line("ShowNativeIconAd", "|False|True")}},
        {"ShowFullScreenAd", [](PlatformAndroid& p) { return B(p.ShowFullScreenAd(true)); }, "true", {line("ShowFullScreenAd", "|True")}},
        {"ShowToast", [](PlatformAndroid& p) { return B(p.ShowToast("你好", 3.5f)); }, "true", {line("ShowToast", "|你好")}},
        {"Pay", [](PlatformAndroid& p) { return B(p.Pay(6, "p1", "n", "d")); }, "true", {line("Pay", "|6|p1|n|d")}},
        {"Replenishment", [](PlatformAndroid& p) { return B(p.Replenishment()); }, "true", {line("Replenishment", "")}},
        {"MoreWonderfulAllowed", [](PlatformAndroid& p) { return B(p.MoreWonderfulAllowed()); }, "true",
         {typed("MoreWonderfulAllowed", true)}},
        {"IsTimeEnable", [](PlatformAndroid& p) { return B(p.IsTimeEnable()); }, "true", {typed("IsTimeEnable", true)}},
        {"MoreWonderful", [](PlatformAndroid& p) { return B(p.MoreWonderful()); }, "true", {line("MoreWonderful", "")}},
        {"ContactCustomerService", [](PlatformAndroid& p) { return B(p.ContactCustomerService()); }, "true", {line("ShowContact", "")}},
        {"PrivacyPolicy", [](PlatformAndroid& p) { return B(p.PrivacyPolicy("sdk", true)); }, "true",
         {line("PrivacyPolicy", "|sdk|True")}},
        {"GetAppLanguage", [](PlatformAndroid& p) { return std::string(framework::LanguageName(p.GetAppLanguage())); },
         "English", {typed("GetAppLanguage", 14)}},
        // The host keeps the quitting to itself (1): it is asked to quit, and the game goes on meanwhile.
        {"Quit", [](PlatformAndroid& p) { return B(p.Quit()); }, "true", {typed("AllowLumoQuit", 1), line("Quit", "")}},
        {"LoopAd", [](PlatformAndroid& p) { p.LoopAd(true); return std::string(); }, "", {line("SetLoopAdState", "|True")}},
        {"Login", [](PlatformAndroid& p) { p.Login(nullptr); return std::string(); }, "", {line("Login", "")}},
        {"ShowSplashAd", [](PlatformAndroid& p) { return B(p.ShowSplashAd()); }, "true", {line("ShowSplashAd", "")}},
    };
    for (const Op& op : ops) {
        SCOPED_TRACE(op.name);
        // Emptied for each operation so that the comparison below covers the whole trace: an
        // extra, missing or reordered host call fails it.
        world->hostTrace.clear();
        EXPECT_EQ(op.run(*android), op.answer);
        EXPECT_EQ(json(world->hostTrace), op.trace);
    }
    // A failed call logs a warning and uses a default, so an empty list shows that no answer above
    // was such a default.
    EXPECT_THAT(Warnings(world->log), IsEmpty());
    EXPECT_FALSE(world->engine.QuitRequested());

    // What the host reported meanwhile, as the application's events, in the order it was sent.
    EXPECT_THAT(EventsAfterAFrame(),
                ElementsAre(R"(PrivacyEventArgs {"IsAgree":true})", R"(LoginCompleteEventArgs {"Success":true})",
                            R"(ShowSplashAdFinishedEventArgs {"IsFinished":true})",
                            R"(RewardedVideoAdEventArgs {"Args":"GetFreeCoin","IsSuccess":true})",
                            R"(PaymentEndEventArgs {"IsSuccess":true,"PayId":"p1"})"));
}

TEST_F(PlatformAndroidJvmTest, HostFailuresBecomeWarningsAndFallbacks) {
    // The methods named here throw in Java; the others still answer.
    SetProperty("velora.host.fail", "Login,Pay,AllowLumoQuit,PrivacyPolicy,GetAppLanguage");
    SetProperty("velora.host.appType", "abc");
    // This does not make the call throw: the host accepts it and later reports that the reward
    // failed.
    SetProperty("velora.host.reward", "fail");

    EXPECT_FALSE(android->Pay(6, "p1", "n", "d"));
    EXPECT_THAT(Warnings(world->log),
                ElementsAre("调用Android层参数为【|6|p1|n|d】的方法【Pay】时发生错误：java.lang.IllegalStateException: "
                            "ReferenceHost.Pay fails as velora.host.fail asks,使用默认返回值:False"));
    // A call that threw is still traced, with ok false and no answer.
    EXPECT_EQ(world->hostTrace.back(), (json{{"method", "Pay"}, {"args", "|6|p1|n|d"}, {"ok", false}}));

    EXPECT_EQ(android->GetAppType(), 0);  // a text that is no number
    // SwitchEnable depends on GetAppType: 1 turned it on in the test above, and the 0 read from
    // "abc" leaves it off.
    EXPECT_FALSE(android->SwitchEnable());
    // Here the host call itself throws, and the platform falls back to this language.
    EXPECT_EQ(android->GetAppLanguage(), framework::Language::ChineseSimplified);

    // Login reports its success itself; the host's failed reward arrives as it is.
    android->Login(nullptr);
    // True means only that the host took the call; whether the reward was earned comes later with
    // the event.
    EXPECT_TRUE(android->ShowRewardedVideoAd("GetFreeCoin"));
    EXPECT_THAT(EventsAfterAFrame(), ElementsAre(R"(LoginCompleteEventArgs {"Success":true})",
                                                 R"(RewardedVideoAdEventArgs {"Args":"GetFreeCoin","IsSuccess":false})"));

    // A privacy page the host cannot show: the game's own form, unless it is the first-start consent.
    EXPECT_FALSE(android->PrivacyPolicy("personal", false));
    world->Run(2);
    // PrivacyPolicy returned false although the form opens: its result speaks of the host's page
    // only.
    EXPECT_TRUE(VeloraGame::UIExtension::HasUIForm(&world->UI(), VeloraGame::UIFormId::PrivacyForm));

    // A host whose AllowLumoQuit throws lets the game end itself.
    world->log.Clear();
    // The throwing call yields the default 0, and 0 permits quitting, so the engine is asked to
    // stop. With the answer 1 in the first test it was not.
    EXPECT_TRUE(android->Quit());
    EXPECT_TRUE(world->engine.QuitRequested());
    EXPECT_TRUE(world->log.Contains(engine::LogLevel::Info, "允许Lumo退出？：True，返回值为：0"));
}

TEST_F(PlatformAndroidJvmTest, OddTextsTravelToTheHostAndBack) {
    // The last text starts with a four-byte UTF-8 character. Java holds such a character as a
    // surrogate pair, and JNI's modified UTF-8 encodes it differently from standard UTF-8, so a
    // plain byte copy would not survive the trip. The space after it also ends the hex escape;
    // without it the c and a of "car" would be read as further hex digits.
    const std::string texts[] = {"中文奖励", "say \"hi\"", "line one\nline two", "back\\slash", "\xF0\x9F\x9A\x97 car"};
    std::vector<std::string> expected;
    for (const auto& t : texts) {
        EXPECT_TRUE(android->ShowRewardedVideoAd(t));
        // Only the pay id comes back in the outcome; the name and description travel one way.
        EXPECT_TRUE(android->Pay(1, t, "名称", "描述"));
        // Built with the JSON library so that quotes, line breaks and backslashes are escaped and
        // the keys sorted as in the event's own text.
        expected.push_back("RewardedVideoAdEventArgs " + json{{"Args", t}, {"IsSuccess", true}}.dump());
        expected.push_back("PaymentEndEventArgs " + json{{"IsSuccess", true}, {"PayId", t}}.dump());
    }
    // No frame ran during the loop, so all ten outcomes, a reward and a payment for each of the
    // five texts, arrive together and must keep the order of the calls.
    EXPECT_EQ(EventsAfterAFrame(), expected);

    // An empty reward item and pay id come back empty, and the receiver refuses them.
    EXPECT_TRUE(android->ShowRewardedVideoAd(""));
    // The call still succeeds; the refusal happens on the way back, leaving a warning instead of
    // an event.
    EXPECT_TRUE(android->Pay(1, "", "", ""));
    EXPECT_THAT(EventsAfterAFrame(), IsEmpty());
    EXPECT_TRUE(world->log.Contains(engine::LogLevel::Warning, "发放支付奖励【null or empty】失败."));
    EXPECT_TRUE(world->log.Contains(engine::LogLevel::Warning, "支付【null or empty】失败."));
}

TEST_F(PlatformAndroidJvmTest, StaticCallsGoToTheActivitysClass) {
    // Twice, StaticName and StaticThrow are called on the activity's class, so the test host has
    // to be the activity first.
    Become(jvmtest::kTestHost);
    EXPECT_EQ(android->CallAndroidStaticInt("Twice", {21}), 42);
    EXPECT_EQ(android->CallAndroidStaticString("StaticName"), "TestHost");
    // The Java exception carries the argument as its message, which is why "bad" appears twice in
    // the warning: as the argument and as the cause.
    EXPECT_FALSE(android->CallAndroidStatic("StaticThrow", {std::string("bad")}));
    EXPECT_THAT(Warnings(world->log),
                ElementsAre("调用Android层参数为【|bad】的静态方法【StaticThrow】时发生错误：java.lang.IllegalArgumentException: bad,"
                            "使用默认返回值:False"));
    Become(jvmtest::kReferenceHost);
}

}  // namespace
