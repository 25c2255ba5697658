// The desktop mini-game platform through the ad component: chosen by the launch scene's flag for any kind but IOS, a
// mini-game platform whose login answers as a host does (a message to the root, delivered with the next frame), the
// simulated advertisements of SimAd (limited ones only where AllowShowAd allows), and the answers of a host without a
// store, privacy pages or more games.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "PlatformTestSupport.h"
#include "engine/UI/Button.h"
#include "forms/DialogForm.h"
#include "platform/DesktopMiniGamePlatform.h"
#include "platform/PlatformAndroid.h"

using platformtest::PlatformWorld;
using platformtest::WorldSetup;
using testing::ElementsAre;
using testing::IsEmpty;
using VeloraGame::DesktopMiniGamePlatform;
using VeloraPCC::GamePlatform;

namespace {

// Runs one frame before looking, since an advertisement's dialog is not there in the frame that
// asked for it. Each use therefore also moves the world on by a frame.
bool DialogOpen(PlatformWorld& world) {
    world.Run(1);
    return world.UI().HasUIForm("UI/UIForms/DialogForm");
}

// Gives null both when no dialog is open and when the form's logic is of another class, so callers
// first assert DialogOpen.
VeloraGame::DialogForm* Dialog(PlatformWorld& world) {
    framework::UIForm* form = world.UI().GetUIForm("UI/UIForms/DialogForm");
    return form ? dynamic_cast<VeloraGame::DialogForm*>(form->Logic()) : nullptr;
}

TEST(DesktopMiniGamePlatform, TheSceneFlagMakesItForEveryKindButIOS) {
    for (GamePlatform kind : {GamePlatform::WeChatMiniGame, GamePlatform::OppoMiniGame, GamePlatform::Android}) {
        PlatformWorld world(WorldSetup{.platform = kind, .desktopMiniGame = true});
        auto* platform = dynamic_cast<DesktopMiniGamePlatform*>(world.Ad().CurrentGamePlatform());
        ASSERT_NE(platform, nullptr) << int(kind);
        EXPECT_EQ(platform->Kind(), kind);
        EXPECT_TRUE(world.Ad().IsMiniGame());
        EXPECT_FALSE(world.Ad().SwitchEnable()) << "the remote switch decides on a mini-game host";
    }
    {
        // For IOS the flag does not fall back to another platform: the component is left with
        // none, and the pointer is null.
        PlatformWorld ios(WorldSetup{.platform = GamePlatform::IOS, .desktopMiniGame = true});
        EXPECT_EQ(ios.Ad().CurrentGamePlatform(), nullptr);
    }
    // The same WeChat kind without the flag gets the Android bridge, so the flag and not the kind
    // makes the difference.
    PlatformWorld android(WorldSetup{.platform = GamePlatform::WeChatMiniGame});
    EXPECT_NE(dynamic_cast<VeloraGame::PlatformAndroid*>(android.Ad().CurrentGamePlatform()), nullptr);
}

TEST(DesktopMiniGamePlatform, LoginAnswersAsAHostDoesInTheNextFrame) {
    PlatformWorld world(WorldSetup{.platform = GamePlatform::WeChatMiniGame, .desktopMiniGame = true});
    // Taken before the login as the base of the frame check. If it is 10, the message arrives in
    // frame 11 and the event must carry 12 or later.
    const std::uint64_t frame = world.Frame();
    world.Ad().Login(nullptr);
    EXPECT_THAT(world.Events(), IsEmpty());
    world.Run(3);
    ASSERT_EQ(world.Events().size(), 1u);
    EXPECT_EQ(world.EventTexts()[0], R"(LoginCompleteEventArgs {"Success":true})");
    // The sender is the message receiver, which shows that the answer took the host's route and
    // was not fired by the platform directly.
    EXPECT_EQ(world.Events()[0].sender, world.Ad().AppMsgReceiver());
    EXPECT_GT(world.Events()[0].frame, frame + 1) << "the message arrives with the next frame, the event a frame later";
}

TEST(DesktopMiniGamePlatform, SimulatedAdsAndTheirLimit) {
    PlatformWorld world(WorldSetup{.platform = GamePlatform::WeChatMiniGame, .testMode = false, .simAd = true, .desktopMiniGame = true});
    VeloraGame::AdComponent& ad = world.Ad();
    // A limited ad shows only while the platform's switch is on, which it never is here.
    EXPECT_FALSE(ad.ShowInterstitialAd(true));
    EXPECT_FALSE(ad.ShowBannerAd(true));
    // A refused advertisement must not leave a dialog behind, so this is checked before any is
    // allowed to open.
    EXPECT_FALSE(DialogOpen(world));
    EXPECT_TRUE(ad.ShowBannerAd(false));
    EXPECT_TRUE(ad.ShowNativeAd(false, true));
    EXPECT_FALSE(DialogOpen(world)) << "banner-like ads only answer";
    EXPECT_TRUE(ad.ShowInterstitialAd(false));
    ASSERT_TRUE(DialogOpen(world));
    EXPECT_EQ(Dialog(world)->m_MessageText->text, "这是一个【插屏广告】(模拟广告) 。");
    // The dialog is closed and a frame run before the next advertisement; otherwise the old dialog
    // could satisfy the next DialogOpen.
    Dialog(world)->Close(true);
    world.Run(1);
    // The rewarded video grants on 获取.
    EXPECT_TRUE(ad.ShowRewardedVideoAd("GetFreeCoin"));
    ASSERT_TRUE(DialogOpen(world));
    EXPECT_EQ(Dialog(world)->DialogMode(), 2);
    Dialog(world)->OnConfirmButtonClick();
    world.Run(3);
    EXPECT_THAT(world.EventTexts(), ElementsAre(R"(RewardedVideoAdEventArgs {"Args":"GetFreeCoin","IsSuccess":true})"));
    // The splash ad ends when its dialog closes.
    world.Events().clear();
    EXPECT_TRUE(ad.ShowSplashAd());
    ASSERT_TRUE(DialogOpen(world));
    Dialog(world)->OnConfirmButtonClick();
    world.Run(3);
    EXPECT_THAT(world.EventTexts(), ElementsAre(R"(ShowSplashAdFinishedEventArgs {"IsFinished":true})"));
}

TEST(DesktopMiniGamePlatform, AHostWithoutAStorePrivacyPagesOrMoreGames) {
    PlatformWorld world(WorldSetup{.platform = GamePlatform::ByteDanceMiniGame, .desktopMiniGame = true});
    VeloraGame::AdComponent& ad = world.Ad();
    // A payment that cannot be made answers false and is also reported as a failed payment event
    // with its order id, so code waiting for the event still gets an end.
    EXPECT_FALSE(ad.Pay(6, "order-1", "name", "desc"));
    world.Run(3);
    EXPECT_THAT(world.EventTexts(), ElementsAre(R"(PaymentEndEventArgs {"IsSuccess":false,"PayId":"order-1"})"));
    EXPECT_FALSE(ad.PrivacyPolicy("privacy", false));
    EXPECT_FALSE(ad.IsMoreWonderfulAllowed());
    EXPECT_FALSE(ad.MoreWonderful());
    EXPECT_FALSE(ad.ContactCustomerService());
    EXPECT_FALSE(ad.Replenishment());
    EXPECT_FALSE(ad.InitAdSdkAtFirst());
    EXPECT_EQ(ad.GetAppType(), 0);
    EXPECT_EQ(ad.GetAppLanguage(), framework::Language::ChineseSimplified);
    EXPECT_TRUE(ad.AllowLumoQuit());
    // Set through the component and read back from the platform, which shows that the component
    // passes it on.
    ad.SetIsLoopAd(true);
    auto* platform = dynamic_cast<DesktopMiniGamePlatform*>(ad.CurrentGamePlatform());
    ASSERT_NE(platform, nullptr);
    EXPECT_TRUE(platform->LoopAdOn());
    platform->InitUmaSDK();
    EXPECT_EQ(platform->UmaStarts(), 1);
    // Checked just before quitting, so the request seen afterwards can only come from Quit. It
    // stays at the end because it asks the whole engine to stop.
    EXPECT_FALSE(world.engine.QuitRequested());
    EXPECT_TRUE(ad.Quit());
    EXPECT_TRUE(world.engine.QuitRequested());
}

}  // namespace
