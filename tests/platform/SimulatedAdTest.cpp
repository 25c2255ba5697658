// The simulated advertisements of the native and the mini-game platform bases: nothing without the build's
// SimAd (except the splash end, reported at once), the dialog form with its texts and labels with SimAd, and what
// its buttons grant. Also the mini-game base's own rules.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "PlatformTestSupport.h"
#include "engine/UI/Button.h"
#include "engine/UI/Text.h"
#include "forms/DialogForm.h"
#include "platform/MiniGamePlatformBase.h"
#include "platform/PlatformAndroid.h"

using platformtest::PlatformWorld;
using platformtest::WorldSetup;
using testing::ElementsAre;
using testing::IsEmpty;
using VeloraGame::DialogForm;
using Text = std::optional<std::string>;

namespace {

// The Android bridge with its base's dialogs opened up.
struct SimulatingNative : VeloraGame::PlatformAndroid {
    using NativePlatformBase::ShowSimAdDialog;
    using NativePlatformBase::ShowSimRewardAdDialog;
    using NativePlatformBase::ShowSimSplashAdDialog;
};

// A mini-game platform that supplies the members the base leaves abstract, with its dialogs opened up.
struct SimulatingMiniGame : VeloraGame::MiniGamePlatformBase {
    using MiniGamePlatformBase::ShowSimAdDialog;
    using MiniGamePlatformBase::ShowSimRewardAdDialog;
    using MiniGamePlatformBase::ShowSimSplashAdDialog;
    void InitPlatform(void*) override {}
    bool AllowLumoQuit() override { return true; }
    // Answers 1, the one value for which the SwitchEnable inherited from PlatformBase says true in
    // PlatformContractTest. The false that the last test expects from SwitchEnable therefore has
    // to come from the mini-game base and not from this number.
    int GetAppType() override { return 1; }
    // The remaining members only make the type concrete. The tests call the three dialog functions
    // directly, so no result here reaches an expectation.
    bool ShowRewardedVideoAd(const Text&) override { return false; }
    bool ShowBannerAd(bool) override { return false; }
    void HideBannerAd(bool) override {}
    bool ShowInterstitialAd(bool) override { return false; }
    bool HideInterstitialAd(bool) override { return false; }
    bool ShowInterstitialVideoAd(bool) override { return false; }
    bool ShowNativeAd(bool, bool) override { return false; }
    void HideNativeAd(bool) override {}
    bool ShowPushGrid9Ad(bool) override { return false; }
    bool HidePushGrid9Ad(bool) override { return false; }
    bool ShowPushBannerAd(bool) override { return false; }
    bool HidePushBannerAd(bool) override { return false; }
    bool ShowToast(const Text&, float) override { return false; }
    bool ShowNativeIconAd(bool, bool) override { return false; }
    bool ShowFullScreenAd(bool) override { return false; }
    bool Pay(int, const Text&, const Text&, const Text&) override { return false; }
    bool Replenishment() override { return false; }
    bool MoreWonderfulAllowed() override { return false; }
    bool IsTimeEnable() override { return false; }
    bool MoreWonderful() override { return false; }
    bool ContactCustomerService() override { return false; }
    bool PrivacyPolicy(const Text&, bool) override { return false; }
    framework::Language GetAppLanguage() override { return framework::Language::English; }
    bool Quit() override { return false; }
    void LoopAd(bool) override {}
};

// Differs from its parent in the switch alone, so a different AllowShowAd answer between the two
// can only come from SwitchEnable.
struct SwitchedOnMiniGame : SimulatingMiniGame {
    bool SwitchEnable() override { return true; }
};

// The three dialogs of one base.
struct Dialogs {
    const char* base;
    // Takes title and message. A missing message and an empty one are different inputs: the first
    // is replaced by the title, the second is shown as it is.
    std::function<bool(const Text&, const Text&)> ad;
    // The first argument is the reward's name, which comes back as Args in the reward event; title
    // and message follow.
    std::function<bool(const Text&, const Text&, const Text&)> reward;
    std::function<bool(const Text&, const Text&)> splash;
};

// A template because the dialogs are reached through the using declarations of each test type, so
// the call has to go through the concrete P.
template <class P>
Dialogs Of(const char* base, std::shared_ptr<P> p) {
    // Each function holds its own copy of the shared pointer, which keeps the platform alive as
    // long as any of the three can still be called.
    return {base, [p](const Text& t, const Text& m) { return p->ShowSimAdDialog(t, m); },
            [p](const Text& r, const Text& t, const Text& m) { return p->ShowSimRewardAdDialog(r, t, m); },
            [p](const Text& t, const Text& m) { return p->ShowSimSplashAdDialog(t, m); }};
}

// The platforms are made before the loop body creates its world, and the returned vector lives
// until the loop ends. Their construction must therefore work without a running engine, and they
// outlive each world.
std::vector<Dialogs> BothBases() {
    return {Of("native", std::make_shared<SimulatingNative>()), Of("mini-game", std::make_shared<SimulatingMiniGame>())};
}

// Runs one frame before looking, so that a dialog requested just before has opened. Returns null
// when no such form is open or when its logic is another type, so callers assert on the result
// before using it.
DialogForm* OpenDialog(PlatformWorld& world) {
    world.Run(1);
    framework::UIForm* form = world.UI().GetUIForm("UI/UIForms/DialogForm");
    return form ? dynamic_cast<DialogForm*>(form->Logic()) : nullptr;
}

// Looks for the button inside the layout of the current mode, because both layouts have a
// ConfirmButton. Modes count from 1 and the list from 0, so mode 2 takes entry 1. A failed ASSERT
// leaves only this function, and the calling test goes on.
void Press(DialogForm& form, const char* button) {
    engine::SceneObject* layout = form.m_ModeObjects.at(size_t(form.DialogMode() - 1)).Get();
    ASSERT_NE(layout, nullptr);
    engine::SceneObject* object = layout->FindChild(button);
    ASSERT_NE(object, nullptr) << button;
    object->GetComponent<engine::Button>()->Press();
}

TEST(SimulatedAdTest, WithoutSimAdNothingShowsAndOnlyTheSplashEndIsReported) {
    for (const Dialogs& d : BothBases()) {
        SCOPED_TRACE(d.base);
        // A new world for each base also empties the static event list, so the second base does
        // not see the events of the first. Test mode is on to show that it does not bring up the
        // dialogs by itself.
        PlatformWorld world(WorldSetup{.testMode = true, .simAd = false});
        EXPECT_TRUE(d.ad("插屏广告", "一条消息"));
        EXPECT_TRUE(d.reward("GetFreeCoin", "激励视频", std::nullopt));
        EXPECT_TRUE(d.splash("开屏广告", std::nullopt));
        // Gives a form time to open and queued events time to arrive, since the next two checks
        // are partly about things that must not happen.
        world.Run(3);
        EXPECT_FALSE(world.UI().HasUIForm("UI/UIForms/DialogForm"));
        // The exact list also proves that the reward call, although it answered true, granted
        // nothing.
        EXPECT_THAT(world.EventTexts(), ElementsAre(R"(ShowSplashAdFinishedEventArgs {"IsFinished":true})"));
    }
}

TEST(SimulatedAdTest, WithSimAdTheDialogFormShowsTheSimulatedAd) {
    for (const Dialogs& d : BothBases()) {
        SCOPED_TRACE(d.base);
        PlatformWorld world(WorldSetup{.simAd = true});
        EXPECT_TRUE(d.ad("插屏广告", "一条消息"));
        DialogForm* form = OpenDialog(world);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->DialogMode(), 1);
        EXPECT_EQ(form->m_TitleText->text, "插屏广告");
        EXPECT_EQ(form->m_MessageText->text, "这是一个【一条消息】(模拟广告) 。");
        EXPECT_EQ(form->m_ConfirmTexts.at(0)->text, "关闭");
        Press(*form, "ConfirmButton");
        world.Run(2);
        EXPECT_FALSE(world.UI().HasUIForm("UI/UIForms/DialogForm"));
        // Closing a plain advertisement reports nothing, unlike closing the splash dialog, which
        // uses the same mode 1 layout.
        EXPECT_THAT(world.Events(), IsEmpty());

        // Without a message the title is named; an empty message stays empty.
        EXPECT_TRUE(d.ad("插屏广告", std::nullopt));
        form = OpenDialog(world);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->m_MessageText->text, "这是一个【插屏广告】(模拟广告) 。");
        // Closed before the next request because OpenDialog finds a form by its asset name, and
        // this one would carry the same name.
        form->Close(true);
        EXPECT_TRUE(d.ad("插屏广告", ""));
        form = OpenDialog(world);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->m_MessageText->text, "这是一个【】(模拟广告) 。");
        form->Close(true);
    }
}

TEST(SimulatedAdTest, TheRewardDialogGrantsOnlyThroughItsGetButton) {
    for (const Dialogs& d : BothBases()) {
        SCOPED_TRACE(d.base);
        PlatformWorld world(WorldSetup{.testMode = true, .simAd = true});
        // Both buttons are tried in one world, the refusing one first.
        for (const char* button : {"CancelButton", "ConfirmButton"}) {
            // The recorded events are shared by the whole world, so each round starts from an
            // empty list and checks only its own button.
            world.Events().clear();
            EXPECT_TRUE(d.reward("GetFreeCoin", "激励视频", std::nullopt));
            DialogForm* form = OpenDialog(world);
            ASSERT_NE(form, nullptr);
            EXPECT_EQ(form->DialogMode(), 2);
            EXPECT_EQ(form->m_TitleText->text, "激励视频");
            EXPECT_EQ(form->m_MessageText->text, "这是一个【激励视频】(模拟广告) 。");
            // In mode 2 the confirm label is entry 1 but the cancel label is entry 0. The two
            // label lists are not indexed alike, so one index cannot serve both.
            EXPECT_EQ(form->m_ConfirmTexts.at(1)->text, "获取");
            EXPECT_EQ(form->m_CancelTexts.at(0)->text, "关闭");
            Press(*form, button);
            world.Run(3);
            if (std::string(button) == "ConfirmButton")
                EXPECT_THAT(world.EventTexts(), ElementsAre(R"(RewardedVideoAdEventArgs {"Args":"GetFreeCoin","IsSuccess":true})"));
            else
                EXPECT_THAT(world.Events(), IsEmpty());
        }
    }
}

TEST(SimulatedAdTest, TheSplashDialogReportsTheSplashEndWhenClosed) {
    for (const Dialogs& d : BothBases()) {
        SCOPED_TRACE(d.base);
        PlatformWorld world(WorldSetup{.simAd = true});
        EXPECT_TRUE(d.splash("开屏广告", std::nullopt));
        DialogForm* form = OpenDialog(world);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->DialogMode(), 1);
        EXPECT_EQ(form->m_ConfirmTexts.at(0)->text, "关闭");
        // The dialog stays open for two frames without an event, which shows that the splash end
        // waits for the button. Without SimAd the same call reports it with no dialog at all.
        world.Run(2);
        EXPECT_THAT(world.Events(), IsEmpty());
        Press(*form, "ConfirmButton");
        world.Run(2);
        EXPECT_THAT(world.EventTexts(), ElementsAre(R"(ShowSplashAdFinishedEventArgs {"IsFinished":true})"));
    }
}

TEST(MiniGamePlatformTest, IsAMiniGameWhoseSwitchIsOffUnlessASubclassSaysOtherwise) {
    // These rules need no world: the platforms are asked directly, with no engine or build record
    // set up.
    SimulatingMiniGame plain;
    SwitchedOnMiniGame switchedOn;
    EXPECT_TRUE(plain.IsMiniGame());
    EXPECT_FALSE(plain.SwitchEnable());  // whatever GetAppType says
    EXPECT_TRUE(plain.AllowShowAd(false));
    // With true the answer follows SwitchEnable, so it is false here and true for the subclass;
    // with false both platforms allow the advertisement.
    EXPECT_FALSE(plain.AllowShowAd(true));
    EXPECT_TRUE(switchedOn.AllowShowAd(false));
    EXPECT_TRUE(switchedOn.AllowShowAd(true));
    EXPECT_FALSE(SimulatingNative().IsMiniGame());
}

}  // namespace
