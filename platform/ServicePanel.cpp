/*
 * Passes the panel's button clicks on to the ad component, which is looked up again on each click,
 * so a click does nothing while there is none.
 */
#include "platform/ServicePanel.h"

#include <string>

#include "frame/Constant.h"
#include "frame/GameEntry.h"
#include "platform/AdComponent.h"

namespace VeloraGame {

namespace {
// Passes false, the value with which PlatformAndroid::PrivacyPolicy falls back to the game's own
// form when the host call fails.
void Privacy(std::string_view showType) {
    if (AdComponent* ad = GameEntry::Ad()) ad->PrivacyPolicy(std::string(showType), false);
}
}  // namespace

void ServicePanel::Start() {
    AdComponent* ad = GameEntry::Ad();
    // Without an ad component this is false, so the button is hidden.
    const bool allowed = ad && ad->IsMoreWonderfulAllowed();
    if (moreBtn) moreBtn->SetActive(allowed);
}

void ServicePanel::OnClickPolicy() { Privacy(Constant::Privacy::PrivacyPolicy); }

void ServicePanel::OnClickPersonal() { Privacy(Constant::Privacy::Personal); }

void ServicePanel::OnClickSDK() { Privacy(Constant::Privacy::SDK); }

void ServicePanel::OnClickConnect() {
    if (AdComponent* ad = GameEntry::Ad()) ad->ContactCustomerService();
}

void ServicePanel::OnClickMoreGame() {
    if (AdComponent* ad = GameEntry::Ad()) ad->MoreWonderful();
}

}  // namespace VeloraGame
