/*
 * Gives mini-game platforms their default answers and passes the simulated dialogs on to
 * SimulatedAdDialogs, returning its result unchanged. The dialog helpers do not check the limit,
 * so a derived platform asks AllowShowAd before calling them.
 */
#include "platform/MiniGamePlatformBase.h"

#include "platform/SimulatedAdDialogs.h"

namespace VeloraGame {

bool MiniGamePlatformBase::IsMiniGame() { return true; }

bool MiniGamePlatformBase::SwitchEnable() { return false; }

// SwitchEnable is virtual, so a derived override changes this rule as well. With the default, flag
// false gives true and flag true gives false.
bool MiniGamePlatformBase::AllowShowAd(bool flag) { return !flag || SwitchEnable(); }

void MiniGamePlatformBase::InitUmaSDK() {}

bool MiniGamePlatformBase::ShowSimAdDialog(const std::optional<std::string>& title,
                                           const std::optional<std::string>& message) {
    return SimulatedAdDialogs::ShowAd(title, message);
}

bool MiniGamePlatformBase::ShowSimRewardAdDialog(const std::optional<std::string>& rewardItem,
                                                 const std::optional<std::string>& title,
                                                 const std::optional<std::string>& message) {
    return SimulatedAdDialogs::ShowRewardAd(rewardItem, title, message);
}

bool MiniGamePlatformBase::ShowSimSplashAdDialog(const std::optional<std::string>& title,
                                                 const std::optional<std::string>& message) {
    return SimulatedAdDialogs::ShowSplashAd(title, message);
}

}  // namespace VeloraGame
