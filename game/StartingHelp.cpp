/*
 * Hides the panel at once if "FirstHelp" is already saved, otherwise after ten seconds of game
 * time, about five real ones at double speed.
 */
#include "game/StartingHelp.h"

#include "engine/SceneObject.h"
#include "menus/progress/SavedProgress.h"

void StartingHelp::Start() {
    if (SavedProgress::IsYes(SavedProgress::FirstHelp)) {
        GetSceneObject().SetActive(false);
        return;
    }
    StartRoutine("disableHelp");
}

engine::Routine StartingHelp::disableHelp() {
    co_await engine::WaitSeconds{10.f};
    SavedProgress::Set(SavedProgress::FirstHelp, SavedProgress::kYes);
    GetSceneObject().SetActive(false);
}
