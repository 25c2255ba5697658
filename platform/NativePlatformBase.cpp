/*
 * Answers the platform's property questions and passes the dialog helpers' arguments unchanged to
 * SimulatedAdDialogs, which checks the SimAd setting itself before opening anything.
 */
#include "platform/NativePlatformBase.h"

#include "platform/SimulatedAdDialogs.h"

namespace VeloraGame {

bool NativePlatformBase::IsMiniGame() { return false; }

// GetAppType is virtual and its result is not kept here, so on Android this can cause a host call,
// and the answer can change while that class still asks the host.
bool NativePlatformBase::SwitchEnable() { return GetAppType() == 1; }

bool NativePlatformBase::ShowSimAdDialog(const std::optional<std::string>& title,
                                         const std::optional<std::string>& message) {
    return SimulatedAdDialogs::ShowAd(title, message);
}

bool NativePlatformBase::ShowSimRewardAdDialog(const std::optional<std::string>& rewardItem,
                                               const std::optional<std::string>& title,
                                               const std::optional<std::string>& message) {
    return SimulatedAdDialogs::ShowRewardAd(rewardItem, title, message);
}

bool NativePlatformBase::ShowSimSplashAdDialog(const std::optional<std::string>& title,
                                               const std::optional<std::string>& message) {
    return SimulatedAdDialogs::ShowSplashAd(title, message);
}

}  // namespace VeloraGame
