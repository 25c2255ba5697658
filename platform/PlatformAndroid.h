#pragma once
// The platform of an Android host application: every request becomes a call, by method name
// (Constant::AdMethodName), on the host (engine::Engine::Host(), looked up afresh on every call). A call that
// fails (no such method, wrong argument types, an error thrown by the host) never reaches the caller: it writes
// one warning naming the arguments, the method, the error and the default, and the operation answers that
// default or runs its fallback:
//   Login          reports a successful login itself (the receiver's OnLogin "true");
//   ShowSplashAd   reports the end of the splash ad itself (OnSplashAdFinish "True"), so the start-up chain
//                  that waits for it goes on;
//   PrivacyPolicy  opens the game's own privacy form when it is not the first-start consent;
//   AllowLumoQuit  true, so Quit ends the application itself;
//   GetAppType     0 (online features off); GetAppLanguage Chinese Simplified.
// Outcomes that come later (login, splash end, rewarded video, payment) arrive as host messages on the
// receiver. Every call writes a "host" trace line: method, argument text, whether it went through.
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/NativePlatformBase.h"

namespace VeloraGame {

// One argument of a host call. A missing text (nullptr) reaches the host as an empty string and is written
// "null;" in warnings.
using AndroidArg = std::variant<std::nullptr_t, bool, int, std::string>;
using AndroidArgs = std::vector<AndroidArg>;

class PlatformAndroid : public NativePlatformBase {
public:
    // GetAppType asks the host only during this many seconds of real time after the start.
    static constexpr double kAppTypeAskSeconds = 30;

    void InitPlatform(void* userData) override;
    void Login(void* userData) override;
    bool AllowLumoQuit() override;
    int GetAppType() override;
    bool InitAdSdkAtFirst() override;
    bool ShowSplashAd() override;
    bool ShowRewardedVideoAd(const std::optional<std::string>& rewardItem) override;
    bool ShowBannerAd(bool isLimit) override;
    void HideBannerAd(bool forceClose) override;
    bool ShowInterstitialAd(bool isLimit) override;
    bool HideInterstitialAd(bool forceClose) override;
    bool ShowInterstitialVideoAd(bool isLimit) override;
    bool ShowNativeAd(bool isLimit, bool showBanner) override;
    void HideNativeAd(bool forceClose) override;
    // The promotion grid and banner do not exist on this host: false, without a call.
    bool ShowPushGrid9Ad(bool isLimit) override;
    bool HidePushGrid9Ad(bool forceClose) override;
    bool ShowPushBannerAd(bool isLimit) override;
    bool HidePushBannerAd(bool forceClose) override;
    // Sends the message only; the host decides how long it shows.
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

    // Host calls of an instance method of the host, and of a static method of its class. Untyped: true when
    // the call went through. Typed: the host's value, or false, 0 or none when the call failed.
    bool CallAndroid(std::string_view method, const AndroidArgs& args = {});
    bool CallAndroidBool(std::string_view method, const AndroidArgs& args = {});
    int CallAndroidInt(std::string_view method, const AndroidArgs& args = {});
    std::optional<std::string> CallAndroidString(std::string_view method, const AndroidArgs& args = {});
    bool CallAndroidStatic(std::string_view method, const AndroidArgs& args = {});
    bool CallAndroidStaticBool(std::string_view method, const AndroidArgs& args = {});
    int CallAndroidStaticInt(std::string_view method, const AndroidArgs& args = {});
    std::optional<std::string> CallAndroidStaticString(std::string_view method, const AndroidArgs& args = {});

    // The arguments as warnings write them: "|" and each one's text, in order. Booleans are "True"/"False",
    // numbers and strings their plain text, a nested array its own argument text, anything else (null
    // included) its JSON text followed by ";". No arguments give "".
    static std::string ArgumentText(const nlohmann::json& args);
    static std::string ArgumentText(const AndroidArgs& args);
    // A text argument that may be missing.
    static AndroidArg Text(const std::optional<std::string>& text);

    // The last application type read from the host.
    int LastAppType() const { return m_AppType; }

private:
    int m_AppType = 0;
};

}  // namespace VeloraGame
