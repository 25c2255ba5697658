/*
 * Fills the record labels at start, and on a choice saves the level before swapping the panels.
 */
#include "menus/LevelSelect.h"

#include "game/NumberText.h"
#include "menus/progress/SavedProgress.h"

void LevelSelect::Start() {
    // The label's position is also its index in the saved BestRecord series, so reordering labels
    // mismatches records.
    for (size_t i = 0; i < bestRecords.size(); ++i)
        if (engine::Text* label = bestRecords[i].Get())
            label->SetText("记录 : " + GeneralNumber(SavedProgress::Get(SavedProgress::BestRecord, int(i))) + " 公里");
}

void LevelSelect::SelectLevel(int id) {
    SavedProgress::Set(SavedProgress::LevelID, id);
    if (engine::SceneObject* next = nextMenu.Get()) next->SetActive(true);
    if (engine::SceneObject* current = currentMenu.Get()) current->SetActive(false);
}
