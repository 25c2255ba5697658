#pragma once
// The application's one door to its host: advertisements, payment, login, privacy pages, host queries and
// quitting, reached as GameEntry::Ad(). When it starts it creates the platform of the configured kind (every kind
// but IOS gets the Android bridge), makes sure a message receiver sits on the root object, and from then on
// forwards each operation to the platform. On a desktop, m_DesktopMiniGame (or velora --platform minigame) makes it
// the desktop mini-game platform instead (platform/DesktopMiniGamePlatform.h), of the configured kind.
//
// What it adds of its own: the application type is asked once (GetAppType); with the build's TestMode,
// rewarded videos (unless SimAd simulates them with dialogs) and payments report success by themselves, on top
// of whatever the host reports. With no platform (IOS, a configuration this build cannot serve) every
// operation answers its default with a warning, and login and the splash ad report their ends themselves, so
// the game keeps running.
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Object.h"
#include "framework/FrameworkComponent.h"
#include "framework/Language.h"
#include "platform/VeloraPCC/CustomLabelAttribute.h"
#include "platform/VeloraPCC/GamePlatform.h"
#include "platform/VeloraPCC/IPlatform.h"

namespace engine {
class TypeRegistry;
}

namespace VeloraGame {

class AppMsgReceiver;

class AdComponent : public framework::FrameworkComponent {
public:
    // The editor labels of the configured fields.
    static const std::vector<std::pair<std::string_view, VeloraPCC::CustomLabelAttribute>>& FieldLabels();
    // Registers the type with its configured fields and their labels.
    static void RegisterType(engine::TypeRegistry& registry);
    // For one run, in place of the launch scene's choice (velora --platform): whether the desktop mini-game
    // platform is made, and of which kind; nothing keeps the scene's value.
    static void OverridePlatform(std::optional<bool> desktopMiniGame, std::optional<VeloraPCC::GamePlatform> kind);

    // The build's TestMode and SimAd (false while the build configuration is not read).
    bool SimulatedRewards() const;
    bool SimAd() const;

    bool RewardIconEnable() const { return m_RewardIconEnable; }
    void SetRewardIconEnable(bool value) { m_RewardIconEnable = value; }
    bool ReplenishmentEnable() const { return m_ReplenishmentEnable; }
    void SetReplenishmentEnable(bool value) { m_ReplenishmentEnable = value; }
    // Each read logs "NeedMute:True" or "NeedMute:False".
    bool IsNeedMuteSound() const;
    void SetIsNeedMuteSound(bool value) { m_IsNeedMuteSound = value; }
    // Changing it after the start does not change the platform.
    VeloraPCC::GamePlatform CurrentGamePlatformType() const { return m_CurrentGamePlatformType; }
    void SetCurrentGamePlatformType(VeloraPCC::GamePlatform value) { m_CurrentGamePlatformType = value; }

    // The desktop mini-game platform in place of the Android bridge; changing it after the start does not change the
    // platform.
    bool DesktopMiniGame() const { return m_DesktopMiniGame; }
    void SetDesktopMiniGame(bool value) { m_DesktopMiniGame = value; }

    // The platform's answers; false without a platform.
    bool IsMiniGame();
    bool SwitchEnable();

    // Click rates from the remote switch: none until written; writing none stores an empty list.
    const std::optional<std::vector<int>>& ClickRateList() const { return m_clickRateList; }
    void SetClickRateList(std::optional<std::vector<int>> value);

    // Writing stores the value and hands it to the platform's LoopAd.
    bool IsLoopAd() const { return m_IsLoopAd; }
    void SetIsLoopAd(bool value);

    // The platform of the run (none before the start, and for IOS).
    VeloraPCC::IPlatform* CurrentGamePlatform() const { return m_CurrentGamePlatform.get(); }
    // The stored receiver while it exists, else any receiver of the loaded scenes (stored), else none.
    VeloraGame::AppMsgReceiver* AppMsgReceiver();

    bool AllowLumoQuit();
    bool IsMoreWonderfulAllowed();
    bool TimeEnable();

    // Forwarded to the platform; its answer unchanged.
    void Login(void* userData);
    bool InitAdSdkAtFirst();
    bool ShowSplashAd();
    bool ShowInterstitialAd(bool isLimit);
    bool HideInterstitialAd(bool forceClose);
    bool ShowInterstitialVideoAd(bool isLimit);
    bool ShowNativeAd(bool isLimit, bool showBanner);
    void HideNativeAd(bool forceClose);
    bool ShowNativeIconAd(bool isLimit, bool showBanner);
    bool ShowBannerAd(bool isLimit);
    void HideBannerAd(bool forceClose);
    bool ShowPushGrid9Ad(bool isLimit);
    bool HidePushGrid9Ad(bool forceClose);
    bool ShowPushBannerAd(bool isLimit);
    bool HidePushBannerAd(bool forceClose);
    bool ShowFullScreenAd(bool isLimit);
    bool MoreWonderful();
    bool ContactCustomerService();
    bool PrivacyPolicy(const std::optional<std::string>& showType, bool isFirst);
    bool Replenishment();
    framework::Language GetAppLanguage();
    bool Quit();

    // Forwarded; the platform's answer is dropped.
    void ShowToast(const std::optional<std::string>& message, float duration);
    // The platform's application type, asked until it answers 0 or more, then kept for the run.
    int GetAppType();
    // Both: the application type is 2 (overseas edition).
    bool IsSea();
    bool IsOverseas();
    // The platform's request; with TestMode (and without SimAd) the reward is also granted at once through the
    // receiver, whatever the platform answered.
    bool ShowRewardedVideoAd(const std::optional<std::string>& rewardItem);
    // The platform's request; with TestMode the payment also succeeds at once through the receiver.
    bool Pay(int money, const std::optional<std::string>& payId, const std::optional<std::string>& payName,
             const std::optional<std::string>& desc);
    // Nothing.
    void ShowGameComment();

    void Start() override;

private:
    void InitCurrentPlatform();
    // The platform's answer, or false with the warning when there is no platform.
    bool Forward(std::string_view operation, const std::function<bool(VeloraPCC::IPlatform&)>& call);
    // Without a platform: warns once per operation.
    void NoPlatform(std::string_view operation, std::string_view answer);

    // Configured in the launch scene.
    VeloraPCC::GamePlatform m_CurrentGamePlatformType = VeloraPCC::GamePlatform::Android;
    bool m_RewardIconEnable = false;
    bool m_ReplenishmentEnable = false;
    bool m_DesktopMiniGame = false;
    // Run-time state.
    bool m_IsLoopAd = false;
    bool m_IsNeedMuteSound = false;
    std::optional<std::vector<int>> m_clickRateList;
    std::unique_ptr<VeloraPCC::IPlatform> m_CurrentGamePlatform;
    engine::Ref<VeloraGame::AppMsgReceiver> m_AppMsgReceiver;
    int m_AppType = -1;
    std::set<std::string, std::less<>> m_warnedWithoutPlatform;
};

}  // namespace VeloraGame
