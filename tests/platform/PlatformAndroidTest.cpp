// The Android bridge: what each operation sends to the host and answers, every fallback against the substitute
// host (which has no method), the warning and trace of each call, the application type's 30-second rule on the
// manual clock, the language numbering, and the argument text of warnings.
#include "platform/PlatformAndroid.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "PlatformTestSupport.h"
#include "engine/Host/HostBridge.h"
#include "forms/PrivacyForm.h"
#include "frame/UI/UIExtension.h"
#include "frame/UI/UIFormId.h"

using nlohmann::json;
using platformtest::FakeHost;
using platformtest::PlatformWorld;
using platformtest::WorldSetup;
using testing::ElementsAre;
using testing::IsEmpty;
using VeloraGame::AndroidArgs;
using VeloraGame::PlatformAndroid;
using VeloraGame::UIFormId;

namespace {

using Lang = framework::Language;

// Lower case, for the answer columns of the tables. The bridge's own warnings and argument texts
// write True and False instead.
std::string B(bool v) { return v ? "true" : "false"; }

// Needs a world whose launch scene selected the Android bridge. The reference belongs to that
// world and must not be used after it is gone.
PlatformAndroid& Android(PlatformWorld& world) {
    auto* android = dynamic_cast<PlatformAndroid*>(world.Ad().CurrentGamePlatform());
    EXPECT_NE(android, nullptr);
    return *android;
}

// Keeps the order of logging and leaves out other levels, such as the info line that AllowLumoQuit
// writes.
std::vector<std::string> Warnings(const engine::LogCapture& log) {
    std::vector<std::string> lines;
    for (const auto& l : log.Lines())
        if (l.level == engine::LogLevel::Warning) lines.push_back(l.text);
    return lines;
}

// A form that is still loading counts as open, so a false result also means that no opening is
// under way.
bool PrivacyFormOpen(PlatformWorld& world) {
    return VeloraGame::UIExtension::HasUIForm(&world.UI(), UIFormId::PrivacyForm) ||
           world.UI().IsLoadingUIForm("UI/UIForms/PrivacyForm");
}

// A host that has every method of the bridge.
void FullHost(FakeHost& host) {
    // These are the host's names, which differ from the bridge's in two places:
    // ContactCustomerService calls ShowContact, and LoopAd calls SetLoopAdState.
    for (const char* m : {"Login", "ShowSplashAd", "ShowRewardedVideoAd", "ShowBannerAd", "HideBannerAd",
                          "ShowInterstitialAd", "HideInterstitialAd", "ShowInterstitialVideoAd", "ShowNativeAd",
                          "HideNativeAd", "ShowNativeIconAd", "ShowFullScreenAd", "ShowToast", "Pay", "Replenishment",
                          "MoreWonderful", "ShowContact", "PrivacyPolicy", "Quit", "SetLoopAdState"})
        host.Implement(m);
    // Any value but 0 means that the game may not end itself, so with 1 the Quit operation goes on
    // to the host's own Quit.
    host.Answer("AllowLumoQuit", 1);
    host.Answer("InitAdSdkAtFirst", true);
    // The application type travels as text and is parsed by the bridge, unlike the whole numbers
    // around it.
    host.Answer("GetAppType", std::string("1"));
    host.Answer("MoreWonderfulAllowed", true);
    host.Answer("IsTimeEnable", true);
    // 14 stands for English, which differs from the ChineseSimplified given when the call fails,
    // so a real answer cannot be mistaken for the default.
    host.Answer("GetAppLanguage", 14);
}

// Wraps operations with different parameters and results in one shape, so that a single loop can
// run them all and compare texts.
struct Operation {
    const char* name;
    std::function<std::string(PlatformAndroid&)> run;  // the answer as text ("" for none)
};

// The operations of the bridge with the arguments of the tables below.
std::vector<Operation> Operations() {
    // Both table tests run this list and look up each name with at, which throws for a missing
    // key. A new operation therefore needs a row in both tables, and the arguments given here must
    // match the ones expected there.
    return {
        {"Login", [](PlatformAndroid& p) { p.Login(nullptr); return std::string(); }},
        {"AllowLumoQuit", [](PlatformAndroid& p) { return B(p.AllowLumoQuit()); }},
        {"InitAdSdkAtFirst", [](PlatformAndroid& p) { return B(p.InitAdSdkAtFirst()); }},
        {"GetAppType", [](PlatformAndroid& p) { return std::to_string(p.GetAppType()); }},
        {"ShowSplashAd", [](PlatformAndroid& p) { return B(p.ShowSplashAd()); }},
        {"ShowRewardedVideoAd", [](PlatformAndroid& p) { return B(p.ShowRewardedVideoAd("GetFreeCoin")); }},
        {"ShowBannerAd", [](PlatformAndroid& p) { return B(p.ShowBannerAd(true)); }},
        {"HideBannerAd", [](PlatformAndroid& p) { p.HideBannerAd(false); return std::string(); }},
        {"ShowInterstitialAd", [](PlatformAndroid& p) { return B(p.ShowInterstitialAd(true)); }},
        {"HideInterstitialAd", [](PlatformAndroid& p) { return B(p.HideInterstitialAd(true)); }},
        {"ShowInterstitialVideoAd", [](PlatformAndroid& p) { return B(p.ShowInterstitialVideoAd(false)); }},
        {"ShowNativeAd", [](PlatformAndroid& p) { return B(p.ShowNativeAd(true, false)); }},
        {"HideNativeAd", [](PlatformAndroid& p) { p.HideNativeAd(true); return std::string(); }},
        {"ShowNativeIconAd", [](PlatformAndroid& p) { return B(p.ShowNativeIconAd(false, true)); }},
        {"ShowFullScreenAd", [](PlatformAndroid& p) { return B(p.ShowFullScreenAd(true)); }},
        {"ShowToast", [](PlatformAndroid& p) { return B(p.ShowToast("你好", 3.5f)); }},
        {"Pay", [](PlatformAndroid& p) { return B(p.Pay(6, "p1", "n", "d")); }},
        {"Replenishment", [](PlatformAndroid& p) { return B(p.Replenishment()); }},
        {"MoreWonderfulAllowed", [](PlatformAndroid& p) { return B(p.MoreWonderfulAllowed()); }},
        {"IsTimeEnable", [](PlatformAndroid& p) { return B(p.IsTimeEnable()); }},
        {"MoreWonderful", [](PlatformAndroid& p) { return B(p.MoreWonderful()); }},
        {"ContactCustomerService", [](PlatformAndroid& p) { return B(p.ContactCustomerService()); }},
        {"PrivacyPolicy", [](PlatformAndroid& p) { return B(p.PrivacyPolicy("sdk", true)); }},
        {"GetAppLanguage", [](PlatformAndroid& p) { return std::string(framework::LanguageName(p.GetAppLanguage())); }},
        {"Quit", [](PlatformAndroid& p) { return B(p.Quit()); }},
        {"LoopAd", [](PlatformAndroid& p) { p.LoopAd(true); return std::string(); }},
        {"ShowPushGrid9Ad", [](PlatformAndroid& p) { return B(p.ShowPushGrid9Ad(true)); }},
        {"HidePushGrid9Ad", [](PlatformAndroid& p) { return B(p.HidePushGrid9Ad(true)); }},
        {"ShowPushBannerAd", [](PlatformAndroid& p) { return B(p.ShowPushBannerAd(true)); }},
        {"HidePushBannerAd", [](PlatformAndroid& p) { return B(p.HidePushBannerAd(true)); }},
    };
}

// One expected host call. The kind is the result type the bridge asked for, written as the fake
// host records it: void, int, boolean or String.
struct Sent {
    std::string method, kind;
    engine::HostArgs args;
};

// Checks the path where every host method exists: the answer, the exact calls in order, and that
// none of them is static or warns.
TEST(PlatformAndroidTest, EachOperationCallsItsHostMethodWithItsArgumentsAndAnswersTheHost) {
    using A = engine::HostArgs;
    const std::string s = "String";
    struct Expect {
        std::string answer;
        std::vector<Sent> sent;
    };
    // Each row holds the answer and then the host calls in order. A void call has no result, so
    // its true only says that it went through. ShowToast is run with a duration of 3.5, but only
    // its text is sent. The push advertisements have an empty list because they answer false
    // without asking the host.
    const std::map<std::string, Expect> expected{
        {"Login", {"", {{"Login", "void", A{}}}}},
        {"AllowLumoQuit", {"false", {{"AllowLumoQuit", "int", A{}}}}},
        {"InitAdSdkAtFirst", {"true", {{"InitAdSdkAtFirst", "boolean", A{}}}}},
        {"GetAppType", {"1", {{"GetAppType", s, A{}}}}},
        {"ShowSplashAd", {"true", {{"ShowSplashAd", "void", A{}}}}},
        {"ShowRewardedVideoAd", {"true", {{"ShowRewardedVideoAd", "void", A{std::string("GetFreeCoin")}}}}},
        {"ShowBannerAd", {"true", {{"ShowBannerAd", "void", A{true}}}}},
        {"HideBannerAd", {"", {{"HideBannerAd", "void", A{false}}}}},
        {"ShowInterstitialAd", {"true", {{"ShowInterstitialAd", "void", A{true}}}}},
        {"HideInterstitialAd", {"true", {{"HideInterstitialAd", "void", A{true}}}}},
        {"ShowInterstitialVideoAd", {"true", {{"ShowInterstitialVideoAd", "void", A{false}}}}},
        {"ShowNativeAd", {"true", {{"ShowNativeAd", "void", A{true, false}}}}},
        {"HideNativeAd", {"", {{"HideNativeAd", "void", A{true}}}}},
        {"ShowNativeIconAd", {"true", {{"ShowNativeIconAd", "void", A{false, true}}}}},
        {"ShowFullScreenAd", {"true", {{"ShowFullScreenAd", "void", A{true}}}}},
        {"ShowToast", {"true", {{"ShowToast", "void", A{std::string("你好")}}}}},
        {"Pay", {"true", {{"Pay", "void", A{6, std::string("p1"), std::string("n"), std::string("d")}}}}},
        {"Replenishment", {"true", {{"Replenishment", "void", A{}}}}},
        {"MoreWonderfulAllowed", {"true", {{"MoreWonderfulAllowed", "boolean", A{}}}}},
        {"IsTimeEnable", {"true", {{"IsTimeEnable", "boolean", A{}}}}},
        {"MoreWonderful", {"true", {{"MoreWonderful", "void", A{}}}}},
        {"ContactCustomerService", {"true", {{"ShowContact", "void", A{}}}}},
        {"PrivacyPolicy", {"true", {{"PrivacyPolicy", "void", A{std::string("sdk"), true}}}}},
        {"GetAppLanguage", {"English", {{"GetAppLanguage", "int", A{}}}}},
        // The host does not let the game end itself (1), so it is asked to quit.
        {"Quit", {"true", {{"AllowLumoQuit", "int", A{}}, {"Quit", "void", A{}}}}},
        {"LoopAd", {"", {{"SetLoopAdState", "void", A{true}}}}},
        {"ShowPushGrid9Ad", {"false", {}}},
        {"HidePushGrid9Ad", {"false", {}}},
        {"ShowPushBannerAd", {"false", {}}},
        {"HidePushBannerAd", {"false", {}}},
    };
    PlatformWorld world(WorldSetup{.host = FullHost});
    PlatformAndroid& android = Android(world);
    for (const Operation& op : Operations()) {
        SCOPED_TRACE(op.name);
        // Emptied for every operation, so that calls and warnings of an earlier one are not
        // counted for this one.
        world.fake->calls.clear();
        world.log.Clear();
        const Expect& e = expected.at(op.name);
        EXPECT_EQ(op.run(android), e.answer);
        // Stops the test on a different count, because the loop below uses the same index for both
        // lists.
        ASSERT_EQ(world.fake->calls.size(), e.sent.size());
        for (size_t i = 0; i < e.sent.size(); ++i) {
            EXPECT_EQ(world.fake->calls[i].method, e.sent[i].method);
            EXPECT_EQ(world.fake->calls[i].kind, e.sent[i].kind);
            // Compares types as well as values: a flag true is not equal to the number 1, so a
            // wrongly typed argument is caught.
            EXPECT_TRUE(world.fake->calls[i].args == e.sent[i].args);
            EXPECT_FALSE(world.fake->calls[i].isStatic);
        }
        EXPECT_THAT(Warnings(world.log), IsEmpty());
    }
    // A host that went through reports nothing by itself: no login, no splash end.
    world.Run(2);
    EXPECT_THAT(world.EventTexts(), IsEmpty());
    // The Quit operation ran above, but the host answered 1, so the request went to the host and
    // the engine was not asked to stop.
    EXPECT_FALSE(world.engine.QuitRequested());
    EXPECT_FALSE(PrivacyFormOpen(world));
}

// Against a host with no method at all: one warning per call with the argument text, the method, the host's
// error and the default, and the defaults and fallbacks as answers.
TEST(PlatformAndroidTest, EveryCallToAHostWithoutTheMethodWarnsAndAnswersTheDefault) {
    // One row for a failing call. The sample values in sig matter only by their types, which is
    // why ShowInterstitialVideoAd has true there although false is sent. A null result stands for
    // a void method.
    struct Expect {
        std::string answer;
        std::string method, args, defaultText;  // empty method: no host call
        std::vector<engine::HostArg> sig;
        const engine::HostResult* result;
    };
    using R = engine::HostResult;
    // The table keeps pointers to these constants, so they have to live at least as long as it
    // does.
    static const R kBool = R::Boolean, kInt = R::Int, kString = R::String;
    // The default text follows the result type: False for void and boolean calls, 0 for int,
    // nothing for text. The answer is what the bridge makes of that default, so AllowLumoQuit
    // turns 0 into true. Quit has AllowLumoQuit as its method because that is the first call it
    // makes, and after the 0 the engine ends the game without the host's Quit.
    const std::map<std::string, Expect> expected{
        {"Login", {"", "Login", "", "False", {}, nullptr}},
        {"AllowLumoQuit", {"true", "AllowLumoQuit", "", "0", {}, &kInt}},
        {"InitAdSdkAtFirst", {"false", "InitAdSdkAtFirst", "", "False", {}, &kBool}},
        {"GetAppType", {"0", "GetAppType", "", "", {}, &kString}},
        {"ShowSplashAd", {"false", "ShowSplashAd", "", "False", {}, nullptr}},
        {"ShowRewardedVideoAd", {"false", "ShowRewardedVideoAd", "|GetFreeCoin", "False", {std::string()}, nullptr}},
        {"ShowBannerAd", {"false", "ShowBannerAd", "|True", "False", {true}, nullptr}},
        {"HideBannerAd", {"", "HideBannerAd", "|False", "False", {false}, nullptr}},
        {"ShowInterstitialAd", {"false", "ShowInterstitialAd", "|True", "False", {true}, nullptr}},
        {"HideInterstitialAd", {"false", "HideInterstitialAd", "|True", "False", {true}, nullptr}},
        {"ShowInterstitialVideoAd", {"false", "ShowInterstitialVideoAd", "|False", "False", {true}, nullptr}},
        {"ShowNativeAd", {"false", "ShowNativeAd", "|True|False", "False", {true, true}, nullptr}},
        {"HideNativeAd", {"", "HideNativeAd", "|True", "False", {true}, nullptr}},
        {"ShowNativeIconAd", {"false", "ShowNativeIconAd", "|False|True", "False", {true, true}, nullptr}},
        {"ShowFullScreenAd", {"false", "ShowFullScreenAd", "|True", "False", {true}, nullptr}},
        {"ShowToast", {"false", "ShowToast", "|你好", "False", {std::string()}, nullptr}},
        {"Pay", {"false", "Pay", "|6|p1|n|d", "False", {0, std::string(), std::string(), std::string()}, nullptr}},
        {"Replenishment", {"false", "Replenishment", "", "False", {}, nullptr}},
        {"MoreWonderfulAllowed", {"false", "MoreWonderfulAllowed", "", "False", {}, &kBool}},
        {"IsTimeEnable", {"false", "IsTimeEnable", "", "False", {}, &kBool}},
        {"MoreWonderful", {"false", "MoreWonderful", "", "False", {}, nullptr}},
        {"ContactCustomerService", {"false", "ShowContact", "", "False", {}, nullptr}},
        {"PrivacyPolicy", {"false", "PrivacyPolicy", "|sdk|True", "False", {std::string(), true}, nullptr}},
        {"GetAppLanguage", {"ChineseSimplified", "GetAppLanguage", "", "0", {}, &kInt}},
        {"Quit", {"true", "AllowLumoQuit", "", "0", {}, &kInt}},
        {"LoopAd", {"", "SetLoopAdState", "|True", "False", {true}, nullptr}},
        {"ShowPushGrid9Ad", {"false", "", "", "", {}, nullptr}},
        {"HidePushGrid9Ad", {"false", "", "", "", {}, nullptr}},
        {"ShowPushBannerAd", {"false", "", "", "", {}, nullptr}},
        {"HidePushBannerAd", {"false", "", "", "", {}, nullptr}},
    };
    PlatformWorld world(WorldSetup{.fakeHost = false});
    PlatformAndroid& android = Android(world);
    for (const Operation& op : Operations()) {
        SCOPED_TRACE(op.name);
        world.log.Clear();
        world.hostTrace.clear();
        const Expect& e = expected.at(op.name);
        EXPECT_EQ(op.run(android), e.answer);
        // The push advertisements never reach the host, so neither a warning nor a trace entry may
        // appear.
        if (e.method.empty()) {
            EXPECT_THAT(Warnings(world.log), IsEmpty());
            EXPECT_THAT(world.hostTrace, IsEmpty());
            continue;
        }
        // The substitute host names the method directly followed by its signature, so this also
        // checks which argument and result types the bridge looked up.
        const std::string error = "the substitute host has no method " + e.method + engine::JniSignature(e.sig, e.result);
        // For ShowBannerAd the argument part is |True, the method ShowBannerAd and the default at
        // the end False.
        const std::string warning = "调用Android层参数为【" + e.args + "】的方法【" + e.method + "】时发生错误：" + error +
                                    ",使用默认返回值:" + e.defaultText;
        ASSERT_FALSE(Warnings(world.log).empty());
        // Only the first warning is compared, since an operation may go on to a fallback after its
        // failed call.
        EXPECT_EQ(Warnings(world.log).front(), warning);
        ASSERT_FALSE(world.hostTrace.empty());
        // A failed call is traced with exactly these three keys; an answer key appears only where
        // the host gave an answer.
        EXPECT_EQ(world.hostTrace.front(), (json{{"method", e.method}, {"args", e.args}, {"ok", false}}));
    }
}

// The steps share one world and build on each other: the recorded events are checked first, then
// the privacy form, which must still be closed when the first-start consent is tested, and
// quitting comes last.
TEST(PlatformAndroidTest, FallbacksKeepTheGameGoingWithoutAHost) {
    PlatformWorld world(WorldSetup{.fakeHost = false});
    PlatformAndroid& android = Android(world);

    // Login and the splash ad report their ends themselves, through the receiver.
    android.Login(nullptr);
    // False says that no splash advertisement is shown, yet the finished event below still
    // arrives, so a start-up waiting for it is not stuck.
    EXPECT_FALSE(android.ShowSplashAd());
    // Two frames are needed: one to deliver the messages to the receiver and one for the events it
    // fires.
    world.Run(2);
    EXPECT_THAT(world.EventTexts(), ElementsAre(R"(LoginCompleteEventArgs {"Success":true})",
                                                R"(ShowSplashAdFinishedEventArgs {"IsFinished":true})"));

    // The first-start consent opens nothing; a later request opens the game's own terms, in reading mode.
    EXPECT_FALSE(android.PrivacyPolicy("privacy", true));
    world.Run(2);
    EXPECT_FALSE(PrivacyFormOpen(world));
    // The answer stays false although the form opens: it tells whether the host showed the page,
    // not whether the player sees one.
    EXPECT_FALSE(android.PrivacyPolicy("personal", false));
    world.Run(2);
    // Has to stop the test on failure, because the next statement uses the form.
    ASSERT_TRUE(VeloraGame::UIExtension::HasUIForm(&world.UI(), UIFormId::PrivacyForm));
    auto* form = dynamic_cast<VeloraGame::PrivacyForm*>(
        VeloraGame::UIExtension::GetUIForm(&world.UI(), UIFormId::PrivacyForm)->Logic());
    ASSERT_NE(form, nullptr);
    // Reading mode is recognised by two things: no procedure waits for the player's consent, and
    // the OK button is visible.
    EXPECT_EQ(form->_ProcedurePrivacy, nullptr);
    EXPECT_TRUE(form->_BtnOk->ActiveSelf());

    // Quitting: the host is asked whether the game may end itself; the failure counts as yes.
    world.log.Clear();
    EXPECT_FALSE(world.engine.QuitRequested());
    EXPECT_TRUE(android.Quit());
    EXPECT_TRUE(world.engine.QuitRequested());
    // Exactly two lines, in this order: the warning of the failed question, then the decision
    // drawn from its default 0. A further host call for quitting would have added a warning.
    ASSERT_EQ(world.log.Lines().size(), 2u);
    EXPECT_EQ(world.log.Lines()[0].level, engine::LogLevel::Warning);
    EXPECT_THAT(world.log.Lines()[0].text, testing::EndsWith(",使用默认返回值:0"));
    EXPECT_EQ(world.log.Lines()[1].level, engine::LogLevel::Info);
    EXPECT_EQ(world.log.Lines()[1].text, "允许Lumo退出？：True，返回值为：0");
}

TEST(PlatformAndroidTest, AllowLumoQuitIsTrueOnlyForZeroAndQuitAsksTheHostOtherwise) {
    // The values -1 and 7 are there to show that any number but 0 counts as no, not just 1.
    for (int value : {0, 1, -1, 7}) {
        SCOPED_TRACE(value);
        PlatformWorld world(WorldSetup{.host = [value](FakeHost& h) {
            h.Answer("AllowLumoQuit", value);
            h.Implement("Quit");
        }});
        PlatformAndroid& android = Android(world);
        EXPECT_EQ(android.AllowLumoQuit(), value == 0);
        // The info line carries both the decision and the raw number, so 7 is logged as False
        // together with 7.
        EXPECT_TRUE(world.log.Contains(engine::LogLevel::Info, std::string("允许Lumo退出？：") + (value == 0 ? "True" : "False") +
                                                                   "，返回值为：" + std::to_string(value)));
        // Forgets the question asked directly above, so that the lists below show only what Quit
        // does.
        world.fake->calls.clear();
        // Quit puts the question to the host again instead of reusing the earlier answer. With 0
        // the engine is asked to stop and the host hears nothing more; with any other number the
        // host's Quit follows and the engine runs on.
        EXPECT_TRUE(android.Quit());
        EXPECT_EQ(world.engine.QuitRequested(), value == 0);
        if (value == 0) EXPECT_THAT(world.fake->Methods(), ElementsAre("AllowLumoQuit"));
        else EXPECT_THAT(world.fake->Methods(), ElementsAre("AllowLumoQuit", "Quit"));
    }
    // A host that refuses the quit call: the answer says so and the game goes on.
    PlatformWorld world(WorldSetup{.host = [](FakeHost& h) { h.Answer("AllowLumoQuit", 1); }});
    EXPECT_FALSE(Android(world).Quit());
    EXPECT_FALSE(world.engine.QuitRequested());
}

TEST(PlatformAndroidTest, TheApplicationTypeIsADecimalIntegerTextOrZero) {
    struct Case {
        std::string text;
        int value;
    };
    // Blanks around the number, one sign and leading zeros are accepted, and the whole text must
    // be used up. The limits of int are still valid; one step beyond them gives 0 and not the
    // nearest limit, so 2147483648 becomes 0. The digit in the row after "1 2" is a full-width one
    // and does not count as a digit.
    const std::vector<Case> cases{
        {"1", 1}, {"2", 2}, {" 2 ", 2}, {"\t7\n", 7}, {"+3", 3}, {"-4", -4}, {"007", 7},
        {"2147483647", INT_MAX}, {"-2147483648", INT_MIN}, {"2147483648", 0}, {"-2147483649", 0},
        {"", 0}, {" ", 0}, {"abc", 0}, {"1.5", 0}, {"1e2", 0}, {"0x10", 0}, {"+", 0}, {"- 1", 0}, {"1 2", 0},
        {"１", 0}, {"一", 0}, {"++1", 0},
    };
    PlatformWorld world;
    PlatformAndroid& android = Android(world);
    for (const Case& c : cases) {
        // Replaces the answer of the case before. No time is run in the loop, so the bridge is
        // still in the period in which it asks the host every time.
        world.fake->Answer("GetAppType", c.text);
        EXPECT_EQ(android.GetAppType(), c.value) << '"' << c.text << '"';
        // An unreadable text is remembered as 0 and does not leave the value of the previous case
        // in place.
        EXPECT_EQ(android.LastAppType(), c.value);
        // Only type 1 turns the switch on; 2 and 7 are valid types but leave it off, just as 0
        // does.
        EXPECT_EQ(android.SwitchEnable(), c.value == 1) << '"' << c.text << '"';
    }
    // A host that throws, or answers another type, counts as 0 too.
    world.fake->Answer("GetAppType", std::string("1"));
    // Puts a 1 in place first, so that the 0 after the exception cannot be a value left over from
    // before.
    ASSERT_EQ(android.GetAppType(), 1);
    world.fake->Throw("GetAppType", "java.lang.IllegalStateException: not ready");
    EXPECT_EQ(android.GetAppType(), 0);
    // The default of this call is an empty text, so nothing follows the last colon; the 0 comes
    // from parsing that text.
    EXPECT_TRUE(world.log.Contains(engine::LogLevel::Warning, "时发生错误：java.lang.IllegalStateException: not ready,使用默认返回值:"));
}

// The host is asked while no more than 30 seconds of real time have passed; afterwards the last answer counts,
// however the host would answer now. Game time does not matter.
TEST(PlatformAndroidTest, TheApplicationTypeIsAskedOnlyInTheFirstThirtySecondsOfRealTime) {
    PlatformWorld world(WorldSetup{.host = [](FakeHost& h) { h.Answer("GetAppType", std::string("1")); }});
    PlatformAndroid& android = Android(world);
    // Game time stands still from here on, so the limit can only be reached through real time.
    world.engine.GetTime().SetTimeScale(0);
    EXPECT_TRUE(android.SwitchEnable());
    world.fake->Answer("GetAppType", std::string("2"));
    // The world's start has already used 0.1 s, and 0.1 + 29.7 = 29.8 is still within the 30
    // seconds.
    world.engine.Frame(29.7);  // 29.8 s since the start
    // The switch was on a moment ago. It is off now because it asked the host again and got 2.
    EXPECT_FALSE(android.SwitchEnable());
    EXPECT_EQ(android.GetAppType(), 2);
    world.fake->Answer("GetAppType", std::string("1"));
    // 29.8 + 0.3 = 30.1, just past the limit.
    world.engine.Frame(0.3);  // 30.1 s
    world.fake->calls.clear();
    // The host would say 1 now, but the stored 2 is returned. The switch uses the same stored
    // value and so stays off, and neither question reaches the host.
    EXPECT_EQ(android.GetAppType(), 2);
    EXPECT_FALSE(android.SwitchEnable());
    EXPECT_THAT(world.fake->calls, IsEmpty());
}

TEST(PlatformAndroidTest, TheHostsLanguageNumberNamesTheLanguageZeroIsChineseSimplified) {
    struct Case {
        int number;
        Lang language;
    };
    PlatformWorld world;
    PlatformAndroid& android = Android(world);
    // The rows cover both ends of the numbering: 50 still names a language, while 51, 1000 and -1
    // give Unspecified. ChineseSimplified is reached by 0 as well as by its own number 8.
    for (const Case& c : {Case{0, Lang::ChineseSimplified}, Case{1, Lang::Afrikaans}, Case{8, Lang::ChineseSimplified},
                          Case{9, Lang::ChineseTraditional}, Case{14, Lang::English}, Case{27, Lang::Japanese},
                          Case{50, Lang::Vietnamese}, Case{51, Lang::Unspecified}, Case{-1, Lang::Unspecified},
                          Case{1000, Lang::Unspecified}}) {
        world.fake->Answer("GetAppLanguage", c.number);
        EXPECT_EQ(android.GetAppLanguage(), c.language) << c.number;
    }
}

TEST(PlatformAndroidTest, ArgumentTextOfWarnings) {
    struct Case {
        json args;
        std::string text;
    };
    // Every argument is preceded by a bar, and a nested list is written by the same rule, so
    // [[1,"a"],2] gives | then |1|a then |2. Null and objects end with a semicolon. Texts are
    // neither quoted nor escaped, so the result cannot be split back reliably: an empty text and
    // an empty list both give a single bar.
    for (const Case& c : {Case{json::array(), ""}, Case{{true, false}, "|True|False"}, Case{{6, "p1", "n", "d"}, "|6|p1|n|d"},
                          Case{json::array({""}), "|"}, Case{json::array({nullptr}), "|null;"}, Case{{-3, 1.5, 2u}, "|-3|1.5|2"},
                          Case{{json::array({1, "a"}), 2}, "||1|a|2"}, Case{json::array({json::array()}), "|"},
                          Case{json::array({json{{"k", 1}}}), "|{\"k\":1};"}, Case{json::array({"金币|x"}), "|金币|x"}}) {
        EXPECT_EQ(PlatformAndroid::ArgumentText(c.args), c.text) << c.args.dump();
    }
    // A missing text: the host gets an empty string, the warning names it null.
    PlatformWorld world;
    // The second argument is missing and the last one is empty. The host cannot tell them apart,
    // but the warning can, with null; for the first and nothing for the other.
    EXPECT_FALSE(Android(world).Pay(1, std::nullopt, "n", std::string()));
    // The fake host records a call even when it has no such method, so the arguments can be
    // checked although Pay failed.
    ASSERT_EQ(world.fake->calls.size(), 1u);
    EXPECT_TRUE(world.fake->calls[0].args ==
                (engine::HostArgs{1, std::string(), std::string("n"), std::string()}));
    EXPECT_TRUE(world.log.Contains(engine::LogLevel::Warning, "调用Android层参数为【|1|null;|n|】的方法【Pay】"));
}

TEST(PlatformAndroidTest, EveryHostCallIsTracedWithItsArgumentTextAndWhetherItWentThrough) {
    PlatformWorld world(WorldSetup{.host = [](FakeHost& h) {
        h.Implement("Pay");
        h.Answer("IsTimeEnable", true);
        // The blank in front is deliberate: the trace must show the host's text as it came, before
        // it is parsed to 2.
        h.Answer("GetAppType", std::string(" 2"));
    }});
    PlatformAndroid& android = Android(world);
    android.Pay(6, "p1", "n", "d");
    android.IsTimeEnable();
    android.GetAppType();
    android.ShowBannerAd(true);
    // The entries are in call order. Pay went through but has no answer key, being void;
    // ShowBannerAd is not implemented here, so its entry says false.
    EXPECT_THAT(world.hostTrace,
                ElementsAre(json{{"method", "Pay"}, {"args", "|6|p1|n|d"}, {"ok", true}},
                            json{{"method", "IsTimeEnable"}, {"args", ""}, {"ok", true}, {"answer", true}},
                            json{{"method", "GetAppType"}, {"args", ""}, {"ok", true}, {"answer", " 2"}},
                            json{{"method", "ShowBannerAd"}, {"args", "|True"}, {"ok", false}}));
}

// Static calls share the argument text, defaults and trace of the instance calls; the warning
// names a static method and the trace is marked.
TEST(PlatformAndroidTest, StaticCallsWarnAsStaticMethodsAndAnswerTheirDefaults) {
    PlatformWorld world(WorldSetup{.host = [](FakeHost& h) { h.Answer("Version", 42); }});
    PlatformAndroid& android = Android(world);
    EXPECT_EQ(android.CallAndroidStaticInt("Version"), 42);
    EXPECT_EQ(world.fake->calls.back().isStatic, true);
    EXPECT_FALSE(android.CallAndroidStatic("Ping", {true, 3}));
    // A failed text call gives no value at all, which a caller can tell from an empty text; the
    // warning below shows nothing after its last colon in that case.
    EXPECT_EQ(android.CallAndroidStaticString("Name"), std::nullopt);
    EXPECT_FALSE(android.CallAndroidStaticBool("Flag", {std::string("x")}));
    EXPECT_THAT(Warnings(world.log),
                ElementsAre("调用Android层参数为【|True|3】的静态方法【Ping】时发生错误：fake host: no method Ping,使用默认返回值:False",
                            "调用Android层参数为【】的静态方法【Name】时发生错误：fake host: no method Name,使用默认返回值:",
                            "调用Android层参数为【|x】的静态方法【Flag】时发生错误：fake host: no method Flag,使用默认返回值:False"));
    // The static key is added for static calls only; the traces of instance calls in the test
    // above do not have it.
    EXPECT_EQ(world.hostTrace.front(), (json{{"method", "Version"}, {"args", ""}, {"ok", true}, {"static", true}, {"answer", 42}}));
}

}  // namespace
