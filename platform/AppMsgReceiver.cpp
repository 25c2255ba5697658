#include "platform/AppMsgReceiver.h"

#include <cctype>

#include "engine/Log.h"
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

bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

}  // namespace

bool AppMsgReceiver::ParseBool(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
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
