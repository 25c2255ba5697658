#pragma once
// The base of platforms that run inside a native application host (not a mini-game host). Besides its two
// property answers it offers the simulated-advertisement dialogs of test builds; a platform opens them itself
// (the Android bridge never does).
#include <optional>
#include <string>

#include "platform/VeloraPCC/PlatformBase.h"

namespace VeloraGame {

class NativePlatformBase : public VeloraPCC::PlatformBase {
public:
    // false.
    bool IsMiniGame() override;
    // GetAppType() == 1, asked of the concrete platform every time.
    bool SwitchEnable() override;

protected:
    // With the build's SimAd: a one-button dialog "这是一个【{message or title}】(模拟广告) 。". Always true.
    bool ShowSimAdDialog(const std::optional<std::string>& title, const std::optional<std::string>& message);
    // With SimAd: a two-button dialog whose "获取" sends OnRewardedVideoAdSuccess(rewardItem) to the receiver;
    // without, no reward. Always true.
    bool ShowSimRewardAdDialog(const std::optional<std::string>& rewardItem, const std::optional<std::string>& title,
                               const std::optional<std::string>& message);
    // With SimAd: a one-button dialog that reports the splash end when closed; without, the end is reported at
    // once. Always true.
    bool ShowSimSplashAdDialog(const std::optional<std::string>& title, const std::optional<std::string>& message);
};

}  // namespace VeloraGame
