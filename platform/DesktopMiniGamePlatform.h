#pragma once
// A mini-game host on the desktop, for a developer's run and the tests (velora --platform minigame): the game
// takes its mini-game route and its remote switch sequence as it would inside a mini-game host, with the host's
// part played here.
//
//   Login       answers as a host does: the login message "OnLogin" "True" is posted to the root object
//               ("Corvane") and arrives with the host messages of the next frame;
//   ads         the simulated-advertisement dialogs of the build's SimAd: the splash ad (its end reported when
//               closed, or at once without SimAd), rewarded videos (the reward on "获取"), interstitial, video and
//               full-screen ads; banner, native, icon and promotion ads only answer. An ad that is limited shows
//               only where AllowShowAd allows it (never, while the remote switch decides);
//   Pay         there is no store: false, and "OnPayFail" for the order;
//   the rest    what a host without those services answers: no privacy page of its own (the game's form opens),
//               no more-games page, no customer service, no replenishment, application type 0, Chinese
//               Simplified, and the game may end itself (Quit ends it).
#include <optional>
#include <string>

#include "platform/MiniGamePlatformBase.h"
#include "platform/VeloraPCC/GamePlatform.h"

namespace VeloraGame {

class DesktopMiniGamePlatform final : public MiniGamePlatformBase {
public:
    static constexpr const char* kRootName = "Corvane";

    explicit DesktopMiniGamePlatform(VeloraPCC::GamePlatform kind) : m_kind(kind) {}

    VeloraPCC::GamePlatform Kind() const { return m_kind; }
    bool LoopAdOn() const { return m_loopAd; }
    int UmaStarts() const { return m_umaStarts; }

    void InitPlatform(void* userData) override;
    void Login(void* userData) override;
    bool AllowLumoQuit() override;
    int GetAppType() override;
    bool ShowSplashAd() override;
    bool ShowRewardedVideoAd(const std::optional<std::string>& rewardItem) override;
    bool ShowBannerAd(bool isLimit) override;
    void HideBannerAd(bool forceClose) override;
    bool ShowInterstitialAd(bool isLimit) override;
    bool HideInterstitialAd(bool forceClose) override;
    bool ShowInterstitialVideoAd(bool isLimit) override;
    bool ShowNativeAd(bool isLimit, bool showBanner) override;
    void HideNativeAd(bool forceClose) override;
    bool ShowPushGrid9Ad(bool isLimit) override;
    bool HidePushGrid9Ad(bool forceClose) override;
    bool ShowPushBannerAd(bool isLimit) override;
    bool HidePushBannerAd(bool forceClose) override;
    bool ShowToast(const std::optional<std::string>& message, float duration) override;
    bool ShowNativeIconAd(bool isLimit, bool showBanner) override;
    bool ShowFullScreenAd(bool isLimit) override;
    bool Pay(int money, const std::optional<std::string>& payId, const std::optional<std::string>& name,
             const std::optional<std::string>& desc) override;
    bool Replenishment() override;
    bool MoreWonderfulAllowed() override;
    bool IsTimeEnable() override;
    bool MoreWonderful() override;
    bool ContactCustomerService() override;
    bool PrivacyPolicy(const std::optional<std::string>& showType, bool isFirst) override;
    framework::Language GetAppLanguage() override;
    bool Quit() override;
    void LoopAd(bool loop) override;
    // Writes that the statistics SDK would start now.
    void InitUmaSDK() override;

private:
    // A host message to the root object, delivered with the next frame's messages.
    static void Post(const char* method, std::string text);

    VeloraPCC::GamePlatform m_kind;
    bool m_loopAd = false;
    int m_umaStarts = 0;
};

}  // namespace VeloraGame
