#pragma once
// The base of platforms that run the game inside a mini-game host. It marks the platform as a mini-game one
// (another start-up route; the remote switch decides SwitchEnable instead of the platform), adds the rule for
// showing ads and the hook the login procedure calls after login, and carries the same simulated-advertisement
// dialogs as the native base. Concrete mini-game platforms supply the rest.
#include <optional>
#include <string>

#include "platform/VeloraPCC/PlatformBase.h"

namespace VeloraGame {

class MiniGamePlatformBase : public VeloraPCC::PlatformBase {
public:
    // true.
    bool IsMiniGame() override;
    // false: on a mini-game host the remote switch decides.
    bool SwitchEnable() override;

    // An ad that is not limited may always show; a limited one only while this platform's SwitchEnable holds.
    virtual bool AllowShowAd(bool flag);
    // The platform's statistics SDK, started once after login. Nothing here.
    virtual void InitUmaSDK();

protected:
    bool ShowSimAdDialog(const std::optional<std::string>& title, const std::optional<std::string>& message);
    bool ShowSimRewardAdDialog(const std::optional<std::string>& rewardItem, const std::optional<std::string>& title,
                               const std::optional<std::string>& message);
    bool ShowSimSplashAdDialog(const std::optional<std::string>& title, const std::optional<std::string>& message);
};

}  // namespace VeloraGame
