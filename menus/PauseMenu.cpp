#include "menus/PauseMenu.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "game/NumberText.h"
#include "game/RacerController.h"
#include "game/ScoreManager.h"
#include "menus/progress/SavedProgress.h"

namespace {
RacerController* PlayerController() {
    engine::SceneObject* car = engine::Engine::Get().FindWithTag("Player");
    return car ? car->GetComponent<RacerController>() : nullptr;
}
}  // namespace

bool PauseMenu::RaceEnding() {
    const ScoreManager* score = engine::Engine::Get().FindObjectOfType<ScoreManager>();
    return score && score->raceEnding;
}

void PauseMenu::Start() { StartRoutine(ApplySavedSteering(), "ApplySavedSteering"); }

engine::Routine PauseMenu::ApplySavedSteering() {
    co_await engine::WaitFrameEnd{};  // the car exists by then
    if (!steerSlider) co_return;
    // The slider's range clamps the stored value; the car gets what the slider holds. Showing the stored value is
    // no move of the player's: nothing is written back until the slider is moved.
    steerSlider->SetValueWithoutNotify(SavedProgress::Get(SavedProgress::MaxSteer));
    if (RacerController* car = PlayerController()) car->maxSteer = steerSlider->Value();
    ShowSteering(steerSlider->Value());
}

void PauseMenu::Update() {
    if (engine::Engine::Get().GetInput().GetKeyDown("Escape")) Pause();
}

void PauseMenu::OnApplicationPause(bool paused) {
    if (paused) Pause();
}

void PauseMenu::RestoreGameSpeed() { engine::Engine::Get().GetTime().SetTimeScale(SavedProgress::GameTimeScale()); }

void PauseMenu::ShowSteering(float value) {
    if (steerText) steerText->SetText(GeneralNumber(std::floor(value)));
}

void PauseMenu::Pause() {
    if (isFinished || RaceEnding()) return;
    engine::Engine::Get().GetTime().SetTimeScale(0.f);
    if (pauseMenu) pauseMenu->SetActive(true);
}

void PauseMenu::Resume() {
    if (pauseMenu) pauseMenu->SetActive(false);
    RestoreGameSpeed();
}

void PauseMenu::Retry() {
    RestoreGameSpeed();
    auto& scenes = engine::Engine::Get().Scenes();
    if (engine::Scene* active = scenes.ActiveScene()) scenes.LoadScene(active->Name());
}

void PauseMenu::Exit() {
    if (m_leaving) return;  // the garage is on its way already
    engine::Engine& engine = engine::Engine::Get();
    if (exitLoadingText) exitLoadingText->SetText("请稍等...");
    // A race that is running goes on at the saved speed while the garage loads; a frozen one (paused, or the
    // finish panel up) stays frozen: the saved speed comes back once the garage is there.
    const bool frozen = engine.GetTime().TimeScale() == 0.f;
    if (!frozen) RestoreGameSpeed();
    m_leaving = true;
    engine::Ref<PauseMenu> self(this);
    engine.Scenes().LoadSceneAsync(garageName)->OnCompleted([self, frozen](engine::AsyncOperation& op) {
        if (!op.Failed()) {
            if (frozen) RestoreGameSpeed();
            return;
        }
        // No garage to go to: the race stays as it was, and Exit can be pressed again.
        if (PauseMenu* menu = self.Get()) {
            menu->m_leaving = false;
            if (menu->exitLoadingText) menu->exitLoadingText->SetText("");
        }
    });
}

void PauseMenu::SetSteerSens() {
    RacerController* car = PlayerController();
    if (!car || !steerSlider) return;  // no car any more (after its death)
    const float value = steerSlider->Value();
    car->maxSteer = value;
    SavedProgress::Set(SavedProgress::MaxSteer, value);
    ShowSteering(value);
}
