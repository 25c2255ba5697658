#include "menus/VideoIcon.h"

#include "engine/SceneObject.h"
#include "frame/GameEntry.h"
#include "platform/AdComponent.h"

void VideoIcon::Awake() {
    VeloraGame::AdComponent* ad = VeloraGame::GameEntry::Ad();
    GetSceneObject().SetActive(ad && ad->RewardIconEnable());
}
