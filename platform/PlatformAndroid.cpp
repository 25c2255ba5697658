/*
 * Turns platform operations into host calls through one funnel: an operation uses a CallAndroid
 * wrapper, which picks an instance or static call and hands over to Untyped or a Typed helper, and
 * these go through Run. Run converts the arguments, makes the call, traces it and, on failure,
 * logs a warning and answers an empty optional, which the helpers turn into false, 0 or none.
 * Operations therefore see a failure only as such a value, and some of them react with a fallback
 * of their own. The application type is the one piece of state kept between calls.
 */
#include "platform/PlatformAndroid.h"

#include <charconv>
#include <cstdint>
#include <exception>
#include <functional>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/Host/HostBridge.h"
#include "engine/Log.h"
#include "engine/Trace.h"
#include "frame/Constant.h"
#include "frame/GameEntry.h"
#include "frame/UI/UIExtension.h"
#include "frame/UI/UIFormId.h"
#include "platform/AdComponent.h"
#include "platform/AppMsgReceiver.h"

namespace VeloraGame {

using Name = Constant::AdMethodName;
using nlohmann::json;

namespace {

// Run fills the placeholders by position: argument text, method, error, default text. Both formats
// must keep that order.
constexpr std::string_view kInstanceWarning = "调用Android层参数为【{0}】的方法【{1}】时发生错误：{2},使用默认返回值:{3}";
constexpr std::string_view kStaticWarning = "调用Android层参数为【{0}】的静态方法【{1}】时发生错误：{2},使用默认返回值:{3}";

engine::HostArgs ToHost(const AndroidArgs& args) {
    engine::HostArgs host;
    host.reserve(args.size());
    for (const AndroidArg& a : args) {
        std::visit(
            [&host](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                // ToJson keeps null where this sends an empty string, so traces and warnings can
                // still tell a missing text from an empty one although the host cannot.
                if constexpr (std::is_same_v<V, std::nullptr_t>) host.emplace_back(std::string());
                else host.emplace_back(v);
            },
            a);
    }
    return host;
}

json ToJson(const AndroidArgs& args) {
    json list = json::array();
    for (const AndroidArg& a : args)
        std::visit([&list](const auto& v) { list.push_back(json(v)); }, a);
    return list;
}

// One host call. Answers the host's value, or nothing after writing the warning with the default's text.
template <class R>
std::optional<R> Run(std::string_view method, const AndroidArgs& args, bool isStatic, std::string_view defaultText,
                     bool typed, const std::function<R(engine::HostBridge&, const engine::HostArgs&)>& call) {
    // Stays empty unless the call returns normally. That emptiness is the failure sign for the
    // trace, the warning and the result alike.
    std::optional<R> answer;
    std::string error;
    try {
        engine::Engine* engine = engine::Engine::TryGet();
        // Thrown inside the try block so that a missing engine takes the same warning and default
        // path as a failed host call.
        if (!engine) throw engine::HostCallError("no engine is running, so there is no host");
        answer = call(engine->Host(), ToHost(args));
    } catch (const std::exception& e) {
        error = e.what();
    }
    const std::string text = PlatformAndroid::ArgumentText(args);
    if (engine::Trace::Enabled()) {
        json line = {{"method", method}, {"args", text}, {"ok", answer.has_value()}};
        if (isStatic) line["static"] = true;
        // For an untyped call the answer is just the constant true set by Untyped, so it is left
        // out; "ok" already says as much.
        if (typed && answer) line["answer"] = *answer;
        engine::Trace::Emit("host", std::move(line));
    }
    // The format is chosen at run time, so fmt::runtime is needed to bypass the compile-time
    // format check.
    if (!answer)
        engine::Log::Warning(fmt::format(fmt::runtime(isStatic ? kStaticWarning : kInstanceWarning), text, method,
                                         error, defaultText));
    return answer;
}

// The lambda's true only marks that the host call returned without throwing, which is why
// has_value() is the result. Nothing the host method might answer is looked at.
bool Untyped(std::string_view method, const AndroidArgs& args, bool isStatic) {
    return Run<bool>(method, args, isStatic, "False", false,
                     [&](engine::HostBridge& host, const engine::HostArgs& a) {
                         if (isStatic) host.CallStatic(method, a);
                         else host.Call(method, a);
                         return true;
                     })
        .has_value();
}

// A host answer of false and a failed call look the same to the caller; only the log and the trace
// tell them apart.
bool TypedBool(std::string_view method, const AndroidArgs& args, bool isStatic) {
    return Run<bool>(method, args, isStatic, "False", true,
                     [&](engine::HostBridge& host, const engine::HostArgs& a) {
                         return isStatic ? host.CallStaticBool(method, a) : host.CallBool(method, a);
                     })
        .value_or(false);
}

// Failure becomes 0, which AllowLumoQuit and GetAppLanguage also treat as a real answer, so
// changing this default would change what they do on failure.
int TypedInt(std::string_view method, const AndroidArgs& args, bool isStatic) {
    return Run<int>(method, args, isStatic, "0", true,
                    [&](engine::HostBridge& host, const engine::HostArgs& a) {
                        return isStatic ? host.CallStaticInt(method, a) : host.CallInt(method, a);
                    })
        .value_or(0);
}

// Keeps the optional, so that unlike with the bool and int helpers a caller can tell a failed call
// from an empty text.
std::optional<std::string> TypedString(std::string_view method, const AndroidArgs& args, bool isStatic) {
    return Run<std::string>(method, args, isStatic, "", true, [&](engine::HostBridge& host, const engine::HostArgs& a) {
        return isStatic ? host.CallStaticString(method, a) : host.CallString(method, a);
    });
}

// Besides the space, the range covers tab, line feed, vertical tab, form feed and carriage return,
// independent of the locale.
bool IsWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// A 32-bit decimal integer with white space around it and an optional leading sign.
std::optional<int> ParseInt32(std::string_view text) {
    while (!text.empty() && IsWhite(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsWhite(text.back())) text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // from_chars accepts a minus sign itself, so a digit is required here: "+-5" has become "-5"
    // by now and is refused. Blank text and a lone sign are refused too.
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    // The magnitude is read in 64 bits and negated afterwards, so "-2147483648" works: 2147483648
    // is too large for an int, but its negation fits. "2147483648" without the sign fails the
    // range check.
    long long value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The digits must run to the end, so "12a" is refused; a number too long even for 64 bits is
    // caught through ec.
    if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    if (negative) value = -value;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<int>(value);
}

// Null when there is no ad component, so callers must test the result before reporting to it.
AppMsgReceiver* Receiver() {
    AdComponent* ad = GameEntry::Ad();
    return ad ? ad->AppMsgReceiver() : nullptr;
}

}  // namespace

// ---- calls ----------------------------------------------------------------------------------------------------

bool PlatformAndroid::CallAndroid(std::string_view method, const AndroidArgs& args) { return Untyped(method, args, false); }
bool PlatformAndroid::CallAndroidBool(std::string_view method, const AndroidArgs& args) { return TypedBool(method, args, false); }
int PlatformAndroid::CallAndroidInt(std::string_view method, const AndroidArgs& args) { return TypedInt(method, args, false); }
std::optional<std::string> PlatformAndroid::CallAndroidString(std::string_view method, const AndroidArgs& args) {
    return TypedString(method, args, false);
}
bool PlatformAndroid::CallAndroidStatic(std::string_view method, const AndroidArgs& args) { return Untyped(method, args, true); }
bool PlatformAndroid::CallAndroidStaticBool(std::string_view method, const AndroidArgs& args) {
    return TypedBool(method, args, true);
}
int PlatformAndroid::CallAndroidStaticInt(std::string_view method, const AndroidArgs& args) { return TypedInt(method, args, true); }
std::optional<std::string> PlatformAndroid::CallAndroidStaticString(std::string_view method, const AndroidArgs& args) {
    return TypedString(method, args, true);
}

// Calls itself for nested arrays, so the separator doubles there: [true, 5, null, [1, "a"]] gives
// "|True|5|null;||1|a". A value that is not an array gives an empty text.
std::string PlatformAndroid::ArgumentText(const json& args) {
    std::string text;
    if (!args.is_array()) return text;
    for (const json& a : args) {
        text += '|';
        if (a.is_boolean()) text += a.get<bool>() ? "True" : "False";
        else if (a.is_number_integer()) text += a.dump();
        else if (a.is_number_float()) text += fmt::format("{}", a.get<double>());
        else if (a.is_string()) text += a.get<std::string>();
        else if (a.is_array()) text += ArgumentText(a);
        else text += a.dump() + ";";
    }
    return text;
}

std::string PlatformAndroid::ArgumentText(const AndroidArgs& args) { return ArgumentText(ToJson(args)); }

AndroidArg PlatformAndroid::Text(const std::optional<std::string>& text) {
    if (!text) return nullptr;
    return *text;
}

// ---- operations -----------------------------------------------------------------------------------------------

void PlatformAndroid::InitPlatform(void* /*userData*/) {}

// A successful call means only that the request went through, and OnLogin is then left to a host
// message. In the fallback OnLogin runs before this method returns.
void PlatformAndroid::Login(void* /*userData*/) {
    if (CallAndroid(Name::Login)) return;
    // No host login: the game goes on as logged in.
    if (AppMsgReceiver* receiver = Receiver()) receiver->OnLogin("true");
    else engine::Log::Warning("The login could not be reported as done: there is no AppMsgReceiver");
}

// The host says yes with 0, which is also what a failed call yields, so a host without this method
// permits quitting. Any other number, such as 1, refuses.
bool PlatformAndroid::AllowLumoQuit() {
    const int value = CallAndroidInt(Name::AllowLumoQuit);
    const bool allowed = value == 0;
    engine::Log::Info("允许Lumo退出？：{0}，返回值为：{1}", allowed ? "True" : "False", value);
    return allowed;
}

// During the first seconds each call asks the host again and overwrites the stored value; after
// that the stored value is returned without a call. A failed call or text that is no integer
// stores 0, even over an earlier good answer, while " 1 " stores 1. If nobody asks within the
// period, the initial 0 stays.
int PlatformAndroid::GetAppType() {
    engine::Engine* engine = engine::Engine::TryGet();
    // The comparison is strict, so at exactly 30 seconds the host is still asked. Without an
    // engine the call below is tried and fails, which gives 0.
    if (engine && engine->GetTime().RealtimeSinceStartup() > kAppTypeAskSeconds) return m_AppType;
    const std::optional<std::string> text = CallAndroidString(Name::GetAppType);
    const std::optional<int> value = text ? ParseInt32(*text) : std::nullopt;
    m_AppType = value.value_or(0);
    return m_AppType;
}

bool PlatformAndroid::InitAdSdkAtFirst() { return CallAndroidBool(Name::InitAdSdkAtFirst); }

bool PlatformAndroid::ShowSplashAd() {
    if (CallAndroid(Name::ShowSplashAd)) return true;
    // No splash ad will end by itself, and the start-up chain waits for its end: report it now.
    engine::Log::Info("No splash ad from the host: its end is reported at once");
    // The receiver's handler runs inside this call, so a caller must expect the end of the splash
    // to be handled before it gets the false result.
    if (AppMsgReceiver* receiver = Receiver()) receiver->OnSplashAdFinish("True");
    else engine::Log::Warning("The splash ad's end could not be reported: there is no AppMsgReceiver");
    return false;
}

// True says that the request went through, not that a reward was earned; the reward is reported
// separately to the receiver.
bool PlatformAndroid::ShowRewardedVideoAd(const std::optional<std::string>& rewardItem) {
    return CallAndroid(Name::ShowRewardedVideoAd, {Text(rewardItem)});
}

bool PlatformAndroid::ShowBannerAd(bool isLimit) { return CallAndroid(Name::ShowBannerAd, {isLimit}); }
void PlatformAndroid::HideBannerAd(bool forceClose) { CallAndroid(Name::HideBannerAd, {forceClose}); }
bool PlatformAndroid::ShowInterstitialAd(bool isLimit) { return CallAndroid(Name::ShowInterstitialAd, {isLimit}); }
bool PlatformAndroid::HideInterstitialAd(bool forceClose) { return CallAndroid(Name::HideInterstitialAd, {forceClose}); }
bool PlatformAndroid::ShowInterstitialVideoAd(bool isLimit) { return CallAndroid(Name::ShowInterstitialVideoAd, {isLimit}); }
bool PlatformAndroid::ShowNativeAd(bool isLimit, bool showBanner) {
    return CallAndroid(Name::ShowNativeAd, {isLimit, showBanner});
}
void PlatformAndroid::HideNativeAd(bool forceClose) { CallAndroid(Name::HideNativeAd, {forceClose}); }
bool PlatformAndroid::ShowPushGrid9Ad(bool /*isLimit*/) { return false; }
bool PlatformAndroid::HidePushGrid9Ad(bool /*forceClose*/) { return false; }
bool PlatformAndroid::ShowPushBannerAd(bool /*isLimit*/) { return false; }
bool PlatformAndroid::HidePushBannerAd(bool /*forceClose*/) { return false; }

bool PlatformAndroid::ShowToast(const std::optional<std::string>& message, float /*duration*/) {
    return CallAndroid(Name::ShowToast, {Text(message)});
}

bool PlatformAndroid::ShowNativeIconAd(bool isLimit, bool showBanner) {
    return CallAndroid(Name::ShowNativeIconAd, {isLimit, showBanner});
}
bool PlatformAndroid::ShowFullScreenAd(bool isLimit) { return CallAndroid(Name::ShowFullScreenAd, {isLimit}); }

// The host gets the amount, then the three texts, in this order. The result tells whether the
// request went through and not whether the payment succeeded.
bool PlatformAndroid::Pay(int money, const std::optional<std::string>& payId, const std::optional<std::string>& name,
                          const std::optional<std::string>& desc) {
    return CallAndroid(Name::Pay, {money, Text(payId), Text(name), Text(desc)});
}

bool PlatformAndroid::Replenishment() { return CallAndroid(Name::Replenishment); }
bool PlatformAndroid::MoreWonderfulAllowed() { return CallAndroidBool(Name::MoreWonderfulAllowed); }
bool PlatformAndroid::IsTimeEnable() { return CallAndroidBool(Name::IsTimeEnable); }
bool PlatformAndroid::MoreWonderful() { return CallAndroid(Name::MoreWonderful); }
bool PlatformAndroid::ContactCustomerService() { return CallAndroid(Name::ContactCustomerService); }

bool PlatformAndroid::PrivacyPolicy(const std::optional<std::string>& showType, bool isFirst) {
    if (CallAndroid(Name::PrivacyPolicy, {Text(showType), isFirst})) return true;
    // The first-start consent is the privacy procedure's business; a later request shows the game's own terms.
    if (!isFirst) UIExtension::OpenUIForm(GameEntry::UI(), UIFormId::PrivacyForm, framework::AssetLoadType::Resources, nullptr);
    // False even when the game's own form has just been opened, because the result speaks only of
    // the host call.
    return false;
}

// A failed call gives 0 and so Simplified Chinese. Other values are cast directly, so the host's
// numbers must match the Language enumeration; a negative value, or one at or above LanguageCount,
// becomes Unspecified.
framework::Language PlatformAndroid::GetAppLanguage() {
    const int value = CallAndroidInt(Name::GetAppLanguage);
    if (value == 0) return framework::Language::ChineseSimplified;
    if (value > 0 && value < framework::LanguageCount) return static_cast<framework::Language>(value);
    return framework::Language::Unspecified;
}

// With permission the engine is told to quit, and the answer is true even if no engine is running.
// Otherwise quitting is handed to the host, and the answer is whether that call went through.
bool PlatformAndroid::Quit() {
    if (AllowLumoQuit()) {
        if (engine::Engine* engine = engine::Engine::TryGet()) engine->Quit();
        return true;
    }
    return CallAndroid(Name::Quit);
}

void PlatformAndroid::LoopAd(bool loop) { CallAndroid(Name::LoopAd, {loop}); }

}  // namespace VeloraGame
