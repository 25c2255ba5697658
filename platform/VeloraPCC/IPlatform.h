#pragma once
// The one contract between the application and its host: advertising, payment, login and host queries. The ad
// component creates exactly one platform object, calls InitPlatform(nullptr) on it once and forwards every
// request to it on the main thread. Outcomes that come later (login, splash end, rewarded video, payment) arrive
// through the application's message receiver, not through these answers.
//
// Members are declared in slot order. Text arguments may be missing or empty; a platform passes them on as they are.
#include <optional>
#include <string>

#include "framework/Language.h"

namespace VeloraPCC {

class IPlatform {
public:
    virtual ~IPlatform() = default;

    // 1. True for a mini-game host, false for a native application host.
    virtual bool IsMiniGame() = 0;
    // 2. Whether the developer's online features (heartbeat, looping ads) are on for this installation.
    virtual bool SwitchEnable() = 0;
    // 3. Called once, right after the platform object is created; userData is always null.
    virtual void InitPlatform(void* userData) = 0;
    // 4. Starts the host login; its end is reported by the host's login message.
    virtual void Login(void* userData) = 0;
    // 5. True: the application may end itself; false: quitting must be asked of the host.
    virtual bool AllowLumoQuit() = 0;
    // 6. True when the host initialises its ad SDK before login (the splash ad then comes before login).
    virtual bool InitAdSdkAtFirst() = 0;
    // 7. The host's application type: 1 = online features on, 2 = overseas edition, other = neither.
    virtual int GetAppType() = 0;
    // 8. Starts the splash advertisement; its end is reported by the host's splash-finished message.
    virtual bool ShowSplashAd() = 0;
    // 9. Starts a rewarded video; true when handed to the host. The reward comes with the host's success message.
    virtual bool ShowRewardedVideoAd(const std::optional<std::string>& rewardItem) = 0;
    // 10.
    virtual bool ShowBannerAd(bool isLimit) = 0;
    // 11.
    virtual void HideBannerAd(bool forceClose) = 0;
    // 12.
    virtual bool ShowInterstitialAd(bool isLimit) = 0;
    // 13.
    virtual bool HideInterstitialAd(bool forceClose) = 0;
    // 14.
    virtual bool ShowInterstitialVideoAd(bool isLimit) = 0;
    // 15. A native advertisement, optionally with a banner.
    virtual bool ShowNativeAd(bool isLimit, bool showBanner) = 0;
    // 16.
    virtual void HideNativeAd(bool forceClose) = 0;
    // 17. The nine-cell promotion grid.
    virtual bool ShowPushGrid9Ad(bool isLimit) = 0;
    // 18.
    virtual bool HidePushGrid9Ad(bool forceClose) = 0;
    // 19. The promotion banner.
    virtual bool ShowPushBannerAd(bool isLimit) = 0;
    // 20.
    virtual bool HidePushBannerAd(bool forceClose) = 0;
    // 21. A short host notice.
    virtual bool ShowToast(const std::optional<std::string>& message, float duration) = 0;
    // 22.
    virtual bool ShowNativeIconAd(bool isLimit, bool showBanner) = 0;
    // 23.
    virtual bool ShowFullScreenAd(bool isLimit) = 0;
    // 24. Starts a payment; true when handed to the host. The outcome comes with the host's payment messages.
    virtual bool Pay(int money, const std::optional<std::string>& payId, const std::optional<std::string>& name,
                     const std::optional<std::string>& desc) = 0;
    // 25. Asks the host to replenish earlier orders.
    virtual bool Replenishment() = 0;
    // 26. Whether the more-games entry may be offered.
    virtual bool MoreWonderfulAllowed() = 0;
    // 27. The host's time-enable flag.
    virtual bool IsTimeEnable() = 0;
    // 28. Opens the host's more-games page.
    virtual bool MoreWonderful() = 0;
    // 29. Opens the host's customer-service contact.
    virtual bool ContactCustomerService() = 0;
    // 30. Shows the host's privacy page ("privacy", "personal" or "sdk"); isFirst only for the first-start consent.
    virtual bool PrivacyPolicy(const std::optional<std::string>& showType, bool isFirst) = 0;
    // 31. The host's language.
    virtual framework::Language GetAppLanguage() = 0;
    // 32. Ends the application, itself or through the host.
    virtual bool Quit() = 0;
    // 33. Switches the host's looping advertisements on or off.
    virtual void LoopAd(bool loop) = 0;
};

}  // namespace VeloraPCC
