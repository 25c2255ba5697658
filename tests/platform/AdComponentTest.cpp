// The ad component: which platform it creates, the receiver it attaches (with its log lines), the cached
// application type, the test switches that grant rewards and payments without a host, its plain properties, the
// defaults when there is no platform (IOS), and its registration with the field labels.
#include "platform/AdComponent.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlatformTestSupport.h"
#include "engine/TypeRegistry.h"
#include "platform/AppMsgReceiver.h"
#include "platform/PlatformAndroid.h"

using platformtest::FakeHost;
using platformtest::PlatformWorld;
using platformtest::WorldSetup;
using testing::ElementsAre;
using testing::IsEmpty;
using VeloraGame::AppMsgReceiver;
using VeloraPCC::GamePlatform;

namespace {

// An event as the fixture writes it: the type name, then its arguments as JSON. The reward tests
// compare whole texts, so a changed argument fails them.
constexpr const char* kReward = R"(RewardedVideoAdEventArgs {"Args":"GetFreeCoin","IsSuccess":true})";

// Counts by level and ignores the text, so an unexpected error of any wording is noticed.
int ErrorCount(const engine::LogCapture& log) {
    int n = 0;
    for (const auto& l : log.Lines()) n += l.level == engine::LogLevel::Error;
    return n;
}

TEST(AdComponentTest, EveryKindButIOSGetsTheAndroidBridge) {
    // The list leaves out 1, which is IOS. With 42 and -1 in it, it shows that the bridge is the
    // fallback for any other number, not the result of a table of known kinds.
    for (int kind : {0, 2, 3, 4, 5, 6, 7, 42, -1}) {
        SCOPED_TRACE(kind);
        PlatformWorld world(WorldSetup{.platform = GamePlatform(kind)});
        EXPECT_NE(dynamic_cast<VeloraGame::PlatformAndroid*>(world.Ad().CurrentGamePlatform()), nullptr);
        EXPECT_FALSE(world.Ad().IsMiniGame());
        EXPECT_EQ(ErrorCount(world.log), 0);
        // Changing the kind later changes nothing: the same platform, not set up again, and nothing said.
        VeloraPCC::IPlatform* platform = world.Ad().CurrentGamePlatform();
        // Both records are emptied here, so whatever they hold below was caused by the change of
        // kind.
        world.log.Clear();
        world.fake->calls.clear();
        // IOS is the hardest case for this: chosen at the start, it would have left the component
        // without a platform.
        world.Ad().SetCurrentGamePlatformType(GamePlatform::IOS);
        world.Run(1);
        EXPECT_EQ(world.Ad().CurrentGamePlatform(), platform);
        EXPECT_THAT(world.fake->calls, IsEmpty());
        EXPECT_THAT(world.log.Lines(), IsEmpty());
    }
}

TEST(AdComponentTest, IOSIsAConfigurationErrorAndTheGameRunsOnWithoutAPlatform) {
    // Test mode is on so that the reward can be shown to need no platform.
    PlatformWorld world(WorldSetup{.platform = GamePlatform::IOS, .testMode = true});
    VeloraGame::AdComponent& ad = world.Ad();
    EXPECT_EQ(ad.CurrentGamePlatform(), nullptr);
    EXPECT_EQ(ErrorCount(world.log), 1);
    EXPECT_TRUE(world.log.Contains(engine::LogLevel::Error, "m_CurrentGamePlatformType is IOS (1)"));
    // The receiver is still there for messages and test switches.
    EXPECT_TRUE(world.log.Contains(engine::LogLevel::Info, "添加AppMsgReceiver到Corvane."));
    EXPECT_EQ(ad.AppMsgReceiver(), world.root->GetComponent<AppMsgReceiver>());

    EXPECT_FALSE(ad.IsMiniGame());
    EXPECT_FALSE(ad.SwitchEnable());
    // The loop ad setting is kept by the component itself, so it reads back although there is
    // nobody to pass it to.
    ad.SetIsLoopAd(true);
    EXPECT_TRUE(ad.IsLoopAd());
    EXPECT_FALSE(ad.ShowBannerAd(true));
    EXPECT_FALSE(ad.ShowBannerAd(false));
    EXPECT_EQ(ad.GetAppType(), 0);
    EXPECT_FALSE(ad.IsMoreWonderfulAllowed());
    EXPECT_EQ(ad.GetAppLanguage(), framework::Language::ChineseSimplified);
    // One warning per operation, however often it is called.
    int bannerWarnings = 0;
    // ShowBannerAd was called twice above, once with each argument, yet the line must appear once.
    for (const auto& l : world.log.Lines()) bannerWarnings += l.text == "AdComponent has no platform: ShowBannerAd answers False";
    EXPECT_EQ(bannerWarnings, 1);

    // Login and the splash ad end at once; the test switch still grants the reward.
    world.Events().clear();
    ad.Login(nullptr);
    // The answer is false, but the finished event still comes, so a game that waits for the end of
    // the splash ad can go on.
    EXPECT_FALSE(ad.ShowSplashAd());
    EXPECT_FALSE(ad.ShowRewardedVideoAd("GetFreeCoin"));
    // The events arrive through the queue and not inside the calls, so frames have to pass before
    // they can be read.
    world.Run(2);
    EXPECT_THAT(world.EventTexts(), ElementsAre(R"(LoginCompleteEventArgs {"Success":true})",
                                                R"(ShowSplashAdFinishedEventArgs {"IsFinished":true})", kReward));
    EXPECT_TRUE(ad.Quit());
    EXPECT_TRUE(world.engine.QuitRequested());
}

// Covers both outcomes at the start, each with its own log line, and checks that the other line is
// absent.
TEST(AdComponentTest, AReceiverIsAddedToCorvaneUnlessOneExists) {
    {
        PlatformWorld world;
        EXPECT_TRUE(world.log.Contains(engine::LogLevel::Info, "添加AppMsgReceiver到Corvane."));
        EXPECT_FALSE(world.log.Contains("无需再次添加"));
        AppMsgReceiver* receiver = world.root->GetComponent<AppMsgReceiver>();
        ASSERT_NE(receiver, nullptr);
        EXPECT_EQ(world.Ad().AppMsgReceiver(), receiver);
        // Gone: the property finds none, then a new one wherever it is.
        world.engine.Destroy(receiver);
        // The destroyed receiver is gone only after a frame, and the property must then answer
        // null, not a stale pointer.
        world.Run(1);
        EXPECT_EQ(world.Ad().AppMsgReceiver(), nullptr);
        // The property searches again once its receiver is gone, and the search is not tied to the
        // root object.
        auto* later = world.engine.CreateObject("Later")->AddComponent<AppMsgReceiver>();
        EXPECT_EQ(world.Ad().AppMsgReceiver(), later);
    }
    {
        PlatformWorld world(WorldSetup{.receiverElsewhere = true});
        EXPECT_TRUE(world.log.Contains(engine::LogLevel::Info, "已有AppMsgReceiver,无需再次添加."));
        EXPECT_FALSE(world.log.Contains("添加AppMsgReceiver到Corvane."));
        // The existing receiver is used where it is; a second one on the root would leave two
        // objects taking the host's messages.
        EXPECT_EQ(world.root->GetComponent<AppMsgReceiver>(), nullptr);
        EXPECT_EQ(world.Ad().AppMsgReceiver(), world.engine.Find("HostInbox")->GetComponent<AppMsgReceiver>());
    }
}

// A negative answer means that the host does not know yet and is not kept. Here -1 is asked for
// again, 2 is kept, and the later 1 is no longer noticed by GetAppType.
TEST(AdComponentTest, TheApplicationTypeIsAskedUntilItIsNotNegativeThenKept) {
    // The answer is prepared before the world starts, so even the earliest question gets -1.
    PlatformWorld world(WorldSetup{.host = [](FakeHost& h) { h.Answer("GetAppType", std::string("-1")); }});
    VeloraGame::AdComponent& ad = world.Ad();
    EXPECT_EQ(ad.GetAppType(), -1);
    world.fake->Answer("GetAppType", std::string("2"));
    EXPECT_TRUE(ad.IsSea());
    EXPECT_TRUE(ad.IsOverseas());
    world.fake->Answer("GetAppType", std::string("1"));
    EXPECT_EQ(ad.GetAppType(), 2);
    EXPECT_TRUE(ad.IsSea());
    // GetAppType made the first call and IsSea the second, which brought the 2. IsOverseas and
    // everything after it were answered from the kept value.
    EXPECT_EQ(world.fake->calls.size(), 2u);
    // The platform's own SwitchEnable is not cached: it reads the host's new answer.
    EXPECT_TRUE(ad.SwitchEnable());
}

// Which reward events follow a rewarded video request, by the build's switches and the host.
TEST(AdComponentTest, TestModeGrantsTheRewardAtOnceUnlessAdsAreSimulated) {
    struct Case {
        // Two sources add up. Test mode grants one reward unless ads are simulated, and a report
        // from the host grants one more; test mode with a reporting host therefore gives 1 + 1 =
        // 2.
        bool testMode, simAd, hostHasMethod, hostReports;
        int rewards;
        // The return value follows only from whether the host has the method. In the second case
        // it is false although a reward is granted.
        bool answer;
    };
    for (const Case& c : {Case{false, false, false, false, 0, false}, Case{true, false, false, false, 1, false},
                          Case{true, false, true, false, 1, true}, Case{true, false, true, true, 2, true},
                          Case{false, false, true, true, 1, true}, Case{true, true, true, false, 0, true},
                          Case{true, true, false, false, 0, false}, Case{false, true, true, true, 1, true}}) {
        SCOPED_TRACE(testing::Message() << "TestMode " << c.testMode << " SimAd " << c.simAd << " host "
                                        << c.hostHasMethod << " reports " << c.hostReports);
        PlatformWorld world(WorldSetup{.testMode = c.testMode, .simAd = c.simAd, .host = [&](FakeHost& h) {
                                           if (c.hostHasMethod) h.Implement("ShowRewardedVideoAd");
                                       }});
        EXPECT_EQ(world.Ad().ShowRewardedVideoAd("GetFreeCoin"), c.answer);
        // Stands in for the host reporting a watched ad, by message to the object that carries the
        // receiver.
        if (c.hostReports) world.engine.PostMessage("Corvane", "OnRewardedVideoAdSuccess", "GetFreeCoin");
        world.Run(3);
        // Expects that many copies of the reward text and nothing else; with 0 the list must be
        // empty.
        EXPECT_EQ(world.EventTexts(), std::vector<std::string>(c.rewards, kReward));
    }
}

// Unlike the reward, the payment in test mode does not depend on the simulated ads setting.
TEST(AdComponentTest, TestModeReportsPaymentSuccessAtOnceWhateverSimAd) {
    for (bool simAd : {false, true}) {
        PlatformWorld world(WorldSetup{.testMode = true, .simAd = simAd});
        // The host has no Pay here, so the call answers false, and the success event comes all the
        // same.
        EXPECT_FALSE(world.Ad().Pay(6, "p1", "n", "d"));
        world.Run(2);
        EXPECT_THAT(world.EventTexts(), ElementsAre(R"(PaymentEndEventArgs {"IsSuccess":true,"PayId":"p1"})")) << simAd;
    }
    // The counterpart without test mode: the host accepts the call, and no event appears because
    // the host has not reported a result.
    PlatformWorld world(WorldSetup{.host = [](FakeHost& h) { h.Implement("Pay"); }});
    EXPECT_TRUE(world.Ad().Pay(6, "p1", "n", "d"));
    world.Run(2);
    EXPECT_THAT(world.EventTexts(), IsEmpty());
}

TEST(AdComponentTest, PlainPropertiesAndTheLoopAdSwitch) {
    PlatformWorld world(WorldSetup{.host = [](FakeHost& h) { h.Implement("SetLoopAdState"); }});
    VeloraGame::AdComponent& ad = world.Ad();
    EXPECT_EQ(ad.ClickRateList(), std::nullopt);
    ad.SetClickRateList(std::vector<int>{30, 70});
    EXPECT_EQ(ad.ClickRateList(), (std::vector<int>{30, 70}));
    ad.SetClickRateList(std::nullopt);
    // Setting no value stores an empty list. The state from before the first setting, with no
    // value at all, does not come back this way.
    EXPECT_EQ(ad.ClickRateList(), std::vector<int>{});

    EXPECT_FALSE(ad.IsNeedMuteSound());
    ad.SetIsNeedMuteSound(true);
    EXPECT_TRUE(ad.IsNeedMuteSound());
    EXPECT_TRUE(world.log.Contains(engine::LogLevel::Info, "NeedMute:False"));
    EXPECT_TRUE(world.log.Contains(engine::LogLevel::Info, "NeedMute:True"));

    ad.SetIsLoopAd(true);
    ad.SetIsLoopAd(false);
    EXPECT_FALSE(ad.IsLoopAd());
    // Both settings reach the host, switching off as well as on, in the order they were made.
    ASSERT_EQ(world.fake->calls.size(), 2u);
    EXPECT_TRUE(world.fake->calls[0].args == engine::HostArgs{true});
    EXPECT_TRUE(world.fake->calls[1].args == engine::HostArgs{false});
    EXPECT_TRUE(ad.RewardIconEnable());  // from the fixture's launch scene
}

// The request belongs to the start: with the switch on it appears once among the start calls, with
// it off not at all.
TEST(AdComponentTest, ReplenishmentIsAskedOnceAtTheStartWhenEnabled) {
    for (bool enabled : {false, true}) {
        PlatformWorld world(WorldSetup{.replenishment = enabled, .host = [](FakeHost& h) { h.Implement("Replenishment"); }});
        world.Run(3);
        std::vector<std::string> methods;
        for (const auto& call : world.startCalls) methods.push_back(call.method);
        EXPECT_EQ(methods, enabled ? std::vector<std::string>{"Replenishment"} : std::vector<std::string>{}) << enabled;
        // Calls after the start are recorded separately. This list stays empty over three frames,
        // so the request is not repeated.
        EXPECT_THAT(world.fake->calls, IsEmpty());
    }
}

TEST(AdComponentTest, RegisteredWithItsConfiguredFieldsAndTheirLabels) {
    // No world is created in this test, so the types are registered here before the lookup.
    VeloraGame::RegisterApplicationTypes();
    const engine::TypeInfo* type = engine::TypeRegistry::Instance().Find("VeloraGame.AdComponent");
    ASSERT_NE(type, nullptr);
    std::vector<std::pair<std::string, std::string>> fields;
    for (const auto& f : type->Fields()) fields.emplace_back(f.name, f.label);
    // The match covers number, order, names and labels, so a field that is added, moved or
    // relabelled has to be changed here as well.
    EXPECT_THAT(fields, ElementsAre(std::pair<std::string, std::string>{"m_CurrentGamePlatformType", "游戏运营平台"},
                                    std::pair<std::string, std::string>{"m_RewardIconEnable", "是否显示激励视频角标"},
                                    std::pair<std::string, std::string>{"m_ReplenishmentEnable", "是否开启补单"},
                                    // The desktop's mini-game stand-in has no editor label.
                                    std::pair<std::string, std::string>{"m_DesktopMiniGame", ""}));
}

}  // namespace
