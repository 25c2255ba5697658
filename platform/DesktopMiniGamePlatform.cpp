/*
 * Answers the game's requests on a desktop in three ways: messages posted to the root object,
 * simulated dialogs opened through the base class, and fixed values. Login and payment results
 * travel as posted messages, so the game learns them from the receiver's events. Requests that
 * carry a limit flag ask AllowShowAd first, and a refusal opens no dialog. The kind given at
 * construction only selects the name written to the log; no answer here depends on it.
 */
#include "platform/DesktopMiniGamePlatform.h"

#include <utility>

#include "engine/Engine.h"
#include "engine/Log.h"

namespace VeloraGame {

namespace {
// The switch has no default, so a compiler with enum warnings on can point out a kind missing
// here; the last return covers a value that matches no case.
const char* KindName(VeloraPCC::GamePlatform kind) {
    using VeloraPCC::GamePlatform;
    switch (kind) {
        case GamePlatform::Android: return "Android";
        case GamePlatform::IOS: return "IOS";
        case GamePlatform::HarmonyOS: return "HarmonyOS";
        case GamePlatform::OppoMiniGame: return "OppoMiniGame";
        case GamePlatform::VivoMiniGame: return "VivoMiniGame";
        case GamePlatform::HwMiniGame: return "HwMiniGame";
        case GamePlatform::ByteDanceMiniGame: return "ByteDanceMiniGame";
        case GamePlatform::WeChatMiniGame: return "WeChatMiniGame";
    }
    return "an unknown kind";
}
}  // namespace

// The method name is plain text matched at run time, so a misspelt one still compiles; it must
// equal a receiver method's name.
void DesktopMiniGamePlatform::Post(const char* method, std::string text) {
    engine::Engine::Get().PostMessage(kRootName, method, std::move(text));
}

void DesktopMiniGamePlatform::InitPlatform(void*) {
    engine::Log::Info("DesktopMiniGamePlatform: a desktop stand-in for a mini-game host, as {0}", KindName(m_kind));
}

// ParseBool ignores letter case, so "True" counts as success. The call returns before the login
// event exists.
void DesktopMiniGamePlatform::Login(void*) { Post("OnLogin", "True"); }

bool DesktopMiniGamePlatform::AllowLumoQuit() { return true; }

int DesktopMiniGamePlatform::GetAppType() { return 0; }

bool DesktopMiniGamePlatform::ShowSplashAd() { return ShowSimSplashAdDialog("开屏广告", std::nullopt); }

bool DesktopMiniGamePlatform::ShowRewardedVideoAd(const std::optional<std::string>& rewardItem) {
    return ShowSimRewardAdDialog(rewardItem, "激励视频", std::nullopt);
}

// No dialog opens: true means only that showing is allowed. With isLimit true the answer is false,
// because SwitchEnable stays false here.
bool DesktopMiniGamePlatform::ShowBannerAd(bool isLimit) { return AllowShowAd(isLimit); }
void DesktopMiniGamePlatform::HideBannerAd(bool) {}

bool DesktopMiniGamePlatform::ShowInterstitialAd(bool isLimit) {
    // The order matters: AllowShowAd comes first, so a limited request returns false before any
    // dialog opens, while an unlimited one returns the dialog's own answer.
    return AllowShowAd(isLimit) && ShowSimAdDialog("插屏广告", std::nullopt);
}
bool DesktopMiniGamePlatform::HideInterstitialAd(bool) { return true; }

bool DesktopMiniGamePlatform::ShowInterstitialVideoAd(bool isLimit) {
    return AllowShowAd(isLimit) && ShowSimAdDialog("插屏视频", std::nullopt);
}

bool DesktopMiniGamePlatform::ShowNativeAd(bool isLimit, bool) { return AllowShowAd(isLimit); }
void DesktopMiniGamePlatform::HideNativeAd(bool) {}
bool DesktopMiniGamePlatform::ShowPushGrid9Ad(bool isLimit) { return AllowShowAd(isLimit); }
bool DesktopMiniGamePlatform::HidePushGrid9Ad(bool) { return true; }
bool DesktopMiniGamePlatform::ShowPushBannerAd(bool isLimit) { return AllowShowAd(isLimit); }
bool DesktopMiniGamePlatform::HidePushBannerAd(bool) { return true; }

bool DesktopMiniGamePlatform::ShowToast(const std::optional<std::string>& message, float duration) {
    engine::Log::Info("DesktopMiniGamePlatform: toast ({0} s): {1}", duration, message.value_or(""));
    return true;
}

bool DesktopMiniGamePlatform::ShowNativeIconAd(bool isLimit, bool) { return AllowShowAd(isLimit); }

bool DesktopMiniGamePlatform::ShowFullScreenAd(bool isLimit) {
    return AllowShowAd(isLimit) && ShowSimAdDialog("全屏广告", std::nullopt);
}

bool DesktopMiniGamePlatform::Pay(int, const std::optional<std::string>& payId, const std::optional<std::string>&,
                                  const std::optional<std::string>&) {
    // A missing order id becomes an empty text, for which OnPayFail logs a warning and fires no
    // event; an id such as "p1" leads to a failed payment event at frame end.
    Post("OnPayFail", payId.value_or(""));
    return false;
}

bool DesktopMiniGamePlatform::Replenishment() { return false; }
bool DesktopMiniGamePlatform::MoreWonderfulAllowed() { return false; }
bool DesktopMiniGamePlatform::IsTimeEnable() { return false; }
bool DesktopMiniGamePlatform::MoreWonderful() { return false; }
bool DesktopMiniGamePlatform::ContactCustomerService() { return false; }
bool DesktopMiniGamePlatform::PrivacyPolicy(const std::optional<std::string>&, bool) { return false; }
framework::Language DesktopMiniGamePlatform::GetAppLanguage() { return framework::Language::ChineseSimplified; }

bool DesktopMiniGamePlatform::Quit() {
    engine::Engine::Get().Quit();
    return true;
}

// Only stored for LoopAdOn; no advertisement starts or stops here.
void DesktopMiniGamePlatform::LoopAd(bool loop) { m_loopAd = loop; }

void DesktopMiniGamePlatform::InitUmaSDK() {
    // Repeated calls count too, so UmaStarts reveals a second start.
    ++m_umaStarts;
    engine::Log::Info("DesktopMiniGamePlatform: the statistics SDK starts (nothing on a desktop)");
}

}  // namespace VeloraGame
