#include "platform/AppMsgReceiver.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "engine/Log.h"
#include "engine/Utf8.h"
#include "frame/Events/LoginCompleteEventArgs.h"
#include "frame/Events/PaymentEndEventArgs.h"
#include "frame/Events/PrivacyEventArgs.h"
#include "frame/Events/RewardedVideoAdEventArgs.h"
#include "frame/Events/ShowSplashAdFinishedEventArgs.h"
#include "frame/GameEntry.h"
#include "framework/EventComponent.h"
#include "framework/ReferencePool.h"

namespace VeloraGame {

namespace {

constexpr const char* kNullOrEmpty = "null or empty";

// Takes a fresh event from the reference pool, fills it and fires it queued with the receiver as sender.
template <class E, class... A>
void Fire(AppMsgReceiver* sender, A&&... values) {
    framework::EventComponent* events = GameEntry::Event();
    if (!events) {
        engine::Log::Warning("{0} from the host dropped: there is no event component", E().Name());
        return;
    }
    E* e = framework::ReferencePool::Acquire<E>();
    e->Fill(std::forward<A>(values)...);
    events->Fire(sender, e);
}

// Unicode white space: U+0009 to U+000D, the space, U+0085, U+00A0 (no-break space), U+1680, U+2000 to U+200A,
// U+2028, U+2029, U+202F, U+205F and U+3000 (the ideographic space of Chinese text).
bool IsWhiteSpace(std::uint32_t cp) {
    return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
           (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F ||
           cp == 0x3000;
}

// text without the white space around it. Bytes that are not well-formed UTF-8 (an encoded surrogate and a value
// past U+10FFFF included) are never white space.
std::string_view TrimWhiteSpace(std::string_view text) {
    std::size_t begin = text.size(), end = 0;
    for (std::size_t i = 0, n = 0; i < text.size(); i += n) {
        const auto cp = engine::Utf8::Decode(text, i, n);
        if (cp && IsWhiteSpace(*cp)) continue;
        begin = std::min(begin, i);
        end = i + n;
    }
    return begin < end ? text.substr(begin, end - begin) : std::string_view();
}

}  // namespace

bool AppMsgReceiver::ParseBool(std::string_view text) {
    text = TrimWhiteSpace(text);
    if (text.size() != 4) return false;
    for (size_t i = 0; i < 4; ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != "true"[i]) return false;
    return true;
}

void AppMsgReceiver::OnLogin(const std::string& text) { Fire<LoginCompleteEventArgs>(this, ParseBool(text)); }

void AppMsgReceiver::OnPrivacyAgreed(const std::string& /*text*/) { Fire<PrivacyEventArgs>(this, true); }

void AppMsgReceiver::OnSplashAdFinish(const std::string& text) {
    Fire<ShowSplashAdFinishedEventArgs>(this, ParseBool(text));
}

void AppMsgReceiver::OnRewardedVideoAdSuccess(const std::string& rewardItem) {
    if (rewardItem.empty()) {
        engine::Log::Warning("发放支付奖励【{0}】失败.", kNullOrEmpty);
        return;
    }
    StartRoutine(RewardAtFrameEnd(rewardItem, true));
}

void AppMsgReceiver::OnRewardedVideoAdFail(const std::string& rewardItem) {
    if (rewardItem.empty()) {
        engine::Log::Warning("发放激励奖励【{0}】失败.", kNullOrEmpty);
        return;
    }
    StartRoutine(RewardAtFrameEnd(rewardItem, false));
}

void AppMsgReceiver::OnPaySuccess(const std::string& payId) {
    if (payId.empty()) {
        engine::Log::Warning("支付【{0}】失败.", kNullOrEmpty);
        return;
    }
    StartRoutine(PaymentAtFrameEnd(payId, true));
}

void AppMsgReceiver::OnPayFail(const std::string& payId) {
    if (payId.empty()) {
        engine::Log::Warning("支付【{0}】失败.", kNullOrEmpty);
        return;
    }
    StartRoutine(PaymentAtFrameEnd(payId, false));
}

void AppMsgReceiver::OnBannerAdSuccess(const std::string& /*text*/) {}

void AppMsgReceiver::OnFullScreeAdSuccess(const std::string& /*text*/) {}

engine::Routine AppMsgReceiver::RewardAtFrameEnd(std::string rewardItem, bool isSuccess) {
    co_await engine::WaitFrameEnd{};
    Fire<RewardedVideoAdEventArgs>(this, std::move(rewardItem), isSuccess);
}

engine::Routine AppMsgReceiver::PaymentAtFrameEnd(std::string payId, bool isSuccess) {
    co_await engine::WaitFrameEnd{};
    Fire<PaymentEndEventArgs>(this, std::move(payId), isSuccess);
}

}  // namespace VeloraGame
