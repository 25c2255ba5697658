/*
 * Hides two kinds of advertisement at start, and does nothing without an ad component.
 */
#include "menus/LoadingScene.h"

#include "frame/GameEntry.h"
#include "platform/AdComponent.h"

void LoadingScene::Start() {
    VeloraGame::AdComponent* ad = VeloraGame::GameEntry::Ad();
    if (!ad || ad->SwitchEnable()) return;
    ad->HideBannerAd(true);
    ad->HideNativeAd(true);
}
