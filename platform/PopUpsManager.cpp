/*
 * Copies the component's enabled state to the backdrop, if one is set.
 */
#include "platform/PopUpsManager.h"

namespace VeloraGame {

void PopUpsManager::OnEnable() {
    if (bg) bg->SetActive(true);
}

void PopUpsManager::OnDisable() {
    if (bg) bg->SetActive(false);
}

}  // namespace VeloraGame
