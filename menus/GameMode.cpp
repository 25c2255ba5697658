/*
 * Moves the difficulty menu's choices into the saved progress and hands over to the level's scene.
 * Both settings are written before they are needed elsewhere, and m_loading guards
 * SelectDifficulty from the start of the load until the completion callback reports a failure.
 */
#include "menus/GameMode.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "menus/progress/SavedProgress.h"

void GameMode::Start() {
    if (engine::Toggle* t = realisticControl.Get())
        t->SetIsOnWithoutNotify(SavedProgress::IsYes(SavedProgress::RealisticControl));
}

void GameMode::SetRealisticControl() { StartRoutine("save_Control"); }

// The toggle is read after the wait, not at the call, so the state saved is the one it holds once
// the frame is over.
engine::Routine GameMode::save_Control() {
    co_await engine::WaitFrameEnd{};
    if (engine::Toggle* t = realisticControl.Get())
        SavedProgress::Set(SavedProgress::RealisticControl, t->IsOn() ? SavedProgress::kYes : SavedProgress::kNo);
}

void GameMode::SelectDifficulty(int level) {
    if (m_loading) return;  // the level is on its way already
    SavedProgress::Set(SavedProgress::Difficulty, level);
    if (levelNames.empty()) {
        engine::Log::Warning("GameMode on '{0}': levelNames is empty, so there is no level to load", GetSceneObject().Name());
        return;
    }
    if (engine::SceneObject* panel = loading.Get()) panel->SetActive(true);
    const int index = SavedProgress::ReadIndex(SavedProgress::LevelID, int(levelNames.size()), "GameMode");
    m_loading = true;
    // The callback may run after this menu is destroyed, so it holds a Ref to test instead of a
    // bare this.
    engine::Ref<GameMode> self(this);
    engine::Engine::Get().Scenes().LoadSceneAsync(levelNames[size_t(index)])->OnCompleted([self](engine::AsyncOperation& op) {
        GameMode* menu = self.Get();
        if (!op.Failed() || !menu) return;  // loaded: the garage, this menu with it, is gone
        menu->m_loading = false;
        if (engine::SceneObject* panel = menu->loading.Get()) panel->SetActive(false);
    });
}
