/*
 * Makes a fresh show request on each enabling; it has no disable handler that would hide the ad.
 */
#include "platform/NativeAdPointB.h"

#include "frame/GameEntry.h"
#include "platform/AdComponent.h"

namespace VeloraGame {

void NativeAdPointB::OnEnable() {
    if (AdComponent* ad = GameEntry::Ad()) ad->ShowNativeAd(true, true);
}

}  // namespace VeloraGame
