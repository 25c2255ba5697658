#pragma once
// Receives the host's messages and turns each into an application event on the event pool. The host addresses
// them to the root object ("Corvane") by method name with one text; simulating platforms and the ad component's
// test switches call the same methods directly.
//
//   OnLogin "true"/"false"            LoginCompleteEventArgs (Success)
//   OnPrivacyAgreed (any text)        PrivacyEventArgs (IsAgree true)
//   OnSplashAdFinish "true"/"false"   ShowSplashAdFinishedEventArgs (IsFinished)
//   OnRewardedVideoAdSuccess/Fail     RewardedVideoAdEventArgs (Args = the reward item, IsSuccess), at frame end
//   OnPaySuccess/OnPayFail            PaymentEndEventArgs (PayId, IsSuccess), at frame end
//   OnBannerAdSuccess, OnFullScreeAdSuccess   nothing
// Yes/no texts are "true" or "false" in any letter case, white space around allowed (any Unicode white space,
// the ideographic space included); anything else counts as false.
// Every event is fired queued, so subscribers run in a later frame, never inside the host's call.
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Routine.h"

namespace VeloraGame {

class AppMsgReceiver : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "AppMsgReceiver";

    // Kept for the host; nothing reads or writes it.
    std::string RewardedMsg;

    void OnLogin(const std::string& text);
    void OnPrivacyAgreed(const std::string& text);
    void OnSplashAdFinish(const std::string& text);
    void OnRewardedVideoAdSuccess(const std::string& rewardItem);
    void OnRewardedVideoAdFail(const std::string& rewardItem);
    void OnPaySuccess(const std::string& payId);
    void OnPayFail(const std::string& payId);
    void OnBannerAdSuccess(const std::string& text);
    void OnFullScreeAdSuccess(const std::string& text);

    // "true"/"false" in any letter case with white space around; anything else is false.
    static bool ParseBool(std::string_view text);

private:
    engine::Routine RewardAtFrameEnd(std::string rewardItem, bool isSuccess);
    engine::Routine PaymentAtFrameEnd(std::string payId, bool isSuccess);
};

}  // namespace VeloraGame
