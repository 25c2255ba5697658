#pragma once
// The abstract base of every platform. It gives five members a default and leaves the other 28 to the concrete
// platform. Declared in its own slot order, where GetAppType comes before InitAdSdkAtFirst.
#include <optional>

#include "platform/VeloraPCC/IPlatform.h"

namespace VeloraPCC {

class PlatformBase : public IPlatform {
public:
    // false.
    bool IsMiniGame() override;
    // GetAppType() == 1, asked of the concrete platform.
    bool SwitchEnable() override;
    void InitPlatform(void* userData) override = 0;
    // Does nothing.
    void Login(void* userData) override;
    bool AllowLumoQuit() override = 0;
    int GetAppType() override = 0;
    // false.
    bool InitAdSdkAtFirst() override;
    // true.
    bool ShowSplashAd() override;
    bool ShowRewardedVideoAd(const std::optional<std::string>& rewardItem) override = 0;
    bool ShowBannerAd(bool isLimit) override = 0;
    void HideBannerAd(bool forceClose) override = 0;
    bool ShowInterstitialAd(bool isLimit) override = 0;
    bool HideInterstitialAd(bool forceClose) override = 0;
    bool ShowInterstitialVideoAd(bool isLimit) override = 0;
    bool ShowNativeAd(bool isLimit, bool showBanner) override = 0;
    void HideNativeAd(bool forceClose) override = 0;
    bool ShowPushGrid9Ad(bool isLimit) override = 0;
    bool HidePushGrid9Ad(bool forceClose) override = 0;
    bool ShowPushBannerAd(bool isLimit) override = 0;
    bool HidePushBannerAd(bool forceClose) override = 0;
    bool ShowToast(const std::optional<std::string>& message, float duration) override = 0;
    bool ShowNativeIconAd(bool isLimit, bool showBanner) override = 0;
    bool ShowFullScreenAd(bool isLimit) override = 0;
    bool Pay(int money, const std::optional<std::string>& payId, const std::optional<std::string>& name,
             const std::optional<std::string>& desc) override = 0;
    bool Replenishment() override = 0;
    bool MoreWonderfulAllowed() override = 0;
    bool IsTimeEnable() override = 0;
    bool MoreWonderful() override = 0;
    bool ContactCustomerService() override = 0;
    bool PrivacyPolicy(const std::optional<std::string>& showType, bool isFirst) override = 0;
    framework::Language GetAppLanguage() override = 0;
    bool Quit() override = 0;
    void LoopAd(bool loop) override = 0;
};

}  // namespace VeloraPCC
