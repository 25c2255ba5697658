#pragma once
// The simulated advertisements of test builds (BuildInfo.SimAd): a dialog that stands in for the host's
// advertisement, shared by the native and the mini-game platform bases. Each dialog answers true.
#include <optional>
#include <string>

namespace VeloraGame {

class SimulatedAdDialogs {
public:
    // "这是一个【{0}】(模拟广告) 。" with the message, or the title when there is no message.
    static std::string Text(const std::optional<std::string>& title, const std::optional<std::string>& message);

    // With SimAd: a one-button dialog ("关闭") that does nothing. Without: nothing.
    static bool ShowAd(const std::optional<std::string>& title, const std::optional<std::string>& message);
    // With SimAd: "获取" grants the reward through the receiver's OnRewardedVideoAdSuccess(rewardItem), "关闭"
    // grants nothing. Without: nothing, and no reward.
    static bool ShowRewardAd(const std::optional<std::string>& rewardItem, const std::optional<std::string>& title,
                             const std::optional<std::string>& message);
    // With SimAd: a one-button dialog ("关闭") that reports the splash end (OnSplashAdFinish "True"). Without:
    // the splash end is reported at once.
    static bool ShowSplashAd(const std::optional<std::string>& title, const std::optional<std::string>& message);
};

}  // namespace VeloraGame
