// The host contract: the platform base's defaults and the contract's enumeration values.
#include <gtest/gtest.h>

#include <cstdint>
#include <type_traits>

#include "platform/VeloraPCC/AdBase.h"
#include "platform/VeloraPCC/AdShowingType.h"
#include "platform/VeloraPCC/AppPlatform.h"
#include "platform/VeloraPCC/GamePlatform.h"
#include "platform/VeloraPCC/GameSystemBase.h"
#include "platform/VeloraPCC/IAdManager.h"
#include "platform/VeloraPCC/LoadAdState.h"
#include "platform/VeloraPCC/PlatformBase.h"

using namespace VeloraPCC;

namespace {

// A platform that supplies only what the base leaves abstract; every answer is the opposite of the base's
// defaults, so a default that forwarded to the wrong member would show.
class BarePlatform : public PlatformBase {
public:
    // The answer GetAppType gives, set by each case before it asks.
    int appType = 0;
    // Counts the questions, so a test can tell a default that consults the app type from one that
    // does not.
    int appTypeCalls = 0;

    void InitPlatform(void*) override {}
    bool AllowLumoQuit() override { return true; }
    int GetAppType() override { ++appTypeCalls; return appType; }
    // The advertisement members answer false, against the true that the base gives for
    // ShowSplashAd.
    bool ShowRewardedVideoAd(const std::optional<std::string>&) override { return false; }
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
    bool ShowToast(const std::optional<std::string>&, float) override { return false; }
    bool ShowNativeIconAd(bool, bool) override { return false; }
    bool ShowFullScreenAd(bool) override { return false; }
    bool Pay(int, const std::optional<std::string>&, const std::optional<std::string>&,
             const std::optional<std::string>&) override { return false; }
    // These answer true, against the false that the base gives for IsMiniGame and
    // InitAdSdkAtFirst.
    bool Replenishment() override { return true; }
    bool MoreWonderfulAllowed() override { return true; }
    bool IsTimeEnable() override { return true; }
    bool MoreWonderful() override { return true; }
    bool ContactCustomerService() override { return true; }
    bool PrivacyPolicy(const std::optional<std::string>&, bool) override { return false; }
    framework::Language GetAppLanguage() override { return framework::Language::English; }
    bool Quit() override { return true; }
    void LoopAd(bool) override {}
};

TEST(PlatformContractTest, BaseDefaults) {
    BarePlatform bare;
    // Called through the interface, as a user of the contract would. BarePlatform overrides none
    // of the four members asked below, so the answers are inherited ones.
    IPlatform& platform = bare;
    EXPECT_FALSE(platform.IsMiniGame());
    EXPECT_FALSE(platform.InitAdSdkAtFirst());
    EXPECT_TRUE(platform.ShowSplashAd());
    platform.Login(nullptr);  // ignored
    // None of the defaults above may depend on the app type, so the count is still zero.
    EXPECT_EQ(bare.appTypeCalls, 0);
}

TEST(PlatformContractTest, SwitchEnableFollowsTheConcreteAppType) {
    struct Case { int appType; bool on; };
    // Only exactly 1 switches on. The value 2 would expose a check for nonzero or for at least 1,
    // and 0 and -1 cover the values below.
    for (const Case c : {Case{1, true}, Case{2, false}, Case{0, false}, Case{-1, false}, Case{11, false}}) {
        // A new platform for each case starts the call count at zero, so the expected count of 1
        // belongs to a single SwitchEnable call.
        BarePlatform bare;
        bare.appType = c.appType;
        IPlatform& platform = bare;
        EXPECT_EQ(platform.SwitchEnable(), c.on) << c.appType;
        EXPECT_EQ(bare.appTypeCalls, 1) << "asks the platform each time, caches nothing";
    }
}

// Callers have to name E, because it cannot be deduced from nested braces.
template <class E>
void ExpectValues(std::initializer_list<std::pair<E, std::int32_t>> table) {
    // Fixes the underlying type at compile time, so the cast in the loop cannot change or cut off
    // a value.
    static_assert(std::is_same_v<std::underlying_type_t<E>, std::int32_t>);
    for (const auto& [value, number] : table) EXPECT_EQ(static_cast<std::int32_t>(value), number);
}

TEST(PlatformContractTest, EnumerationValues) {
    // The numbers are part of the contract, so a new enumerator must not shift existing ones. One
    // inserted before HarmonyOS without explicit values would move it from 2 to 3.
    ExpectValues<GamePlatform>({{GamePlatform::Android, 0}, {GamePlatform::IOS, 1}, {GamePlatform::HarmonyOS, 2},
                                {GamePlatform::OppoMiniGame, 3}, {GamePlatform::VivoMiniGame, 4},
                                {GamePlatform::HwMiniGame, 5}, {GamePlatform::ByteDanceMiniGame, 6},
                                {GamePlatform::WeChatMiniGame, 7}});
    // Android is 1 here but 0 in GamePlatform, and iOS is 2 here but 1 there, so a number from one
    // enumeration must not be cast to the other.
    ExpectValues<AppPlatform>({{AppPlatform::Pc, 0}, {AppPlatform::Android, 1}, {AppPlatform::Ios, 2}});
    ExpectValues<AdShowingType>({{AdShowingType::None, 0}, {AdShowingType::Native, 1}, {AdShowingType::Reward, 2},
                                 {AdShowingType::Banner, 3}, {AdShowingType::Box9, 4},
                                 {AdShowingType::BoxBanner, 5}, {AdShowingType::Interstitial, 6}});
    // The values start at 900000, so a value-initialised LoadAdState holds 0, which is none of
    // these states, not even None.
    ExpectValues<LoadAdState>({{LoadAdState::None, 900000}, {LoadAdState::Loading, 900001},
                               {LoadAdState::Error, 900002}, {LoadAdState::Hide, 900003},
                               {LoadAdState::Loaded, 900004}, {LoadAdState::Show, 900005}});
    // A default-made GamePlatform is the Android host the ad component falls back to.
    EXPECT_EQ(GamePlatform{}, GamePlatform::Android);
}

// Checked when the file compiles, so a break stops the build before any test runs. Both bases must
// stay abstract and keep deriving from their interfaces.
static_assert(std::is_abstract_v<AdBase> && std::is_base_of_v<IAd, AdBase>);
static_assert(std::is_abstract_v<GameSystemBase> && std::is_base_of_v<IGameSystem, GameSystemBase>);
// Needed so that an implementation can be deleted through an IAdManager pointer; without a virtual
// destructor that is undefined behaviour.
static_assert(std::has_virtual_destructor_v<IAdManager>);

}  // namespace
