/*
 * Ties the ad requests to the component's enable and disable callbacks, and does nothing when no
 * ad component exists.
 */
#include "platform/NativeAdPointA.h"

#include "frame/GameEntry.h"
#include "platform/AdComponent.h"

namespace VeloraGame {

void NativeAdPointA::OnEnable() {
    if (AdComponent* ad = GameEntry::Ad()) ad->ShowNativeAd(false, true);
}

void NativeAdPointA::OnDisable() {
    AdComponent* ad = GameEntry::Ad();
    if (!ad) return;
    ad->HideBannerAd(true);
    ad->HideNativeAd(true);
}

}  // namespace VeloraGame
