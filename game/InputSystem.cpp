/*
 * Each frame the input is written straight into the car controller's fields, and boosting runs
 * beside that as routines. Begin sets the drain per step and fills the bar, then looks for the car
 * at the end of the frame. While carController is empty, Update, Steer and SteerUp do nothing.
 */
#include "game/InputSystem.h"

#include "engine/AudioSource.h"
#include "engine/Engine.h"
#include "engine/UI/Slider.h"
#include "game/RaceMath.h"
#include "game/RacerController.h"
#include "menus/progress/SavedProgress.h"

void InputSystem::Start() { StartRoutine(Begin(), "Begin"); }

engine::Routine InputSystem::Begin() {
    const int car = SavedProgress::Get(SavedProgress::CarID);
    const int level = SavedProgress::Get(SavedProgress::BoostUpgrade, car);
    boostValueReducer = race::LevelValue(boostUpgrade, level, "InputSystem on '" + GetSceneObject().Name() + "'",
                                         "boostUpgrade", SavedProgress::BoostUpgrade(car));
    if (boostBar) {
        boostBar->SetMaxValue(kBarFull);
        boostBar->SetValue(kBarFull);
    }
    // The car is created while the scene is built; by the end of this frame it is there.
    co_await engine::WaitFrameEnd{};
    carController = engine::Engine::Get().FindObjectOfType<RacerController>();
    if (autoSwitch) controllType = ControllType::Mobile;
}

void InputSystem::Update() {
    RacerController* car = carController.Get();
    if (!car) return;
    engine::Engine& engine = engine::Engine::Get();
    car->motorInput = 1.0f;
    if (controllType == ControllType::Keyboard)
        car->steerInput = engine.GetInput().GetAxis("Horizontal") * engine.GetTime().DeltaTime() * car->steerSpeed * 2.f;
    if (engine.GetInput().GetKeyDown("Space")) Boost();
}

void InputSystem::Steer(float value) {
    RacerController* car = carController.Get();
    if (controllType != ControllType::Mobile || !car) return;
    const float dt = engine::Engine::Get().GetTime().DeltaTime();
    // A fraction of the remaining way is covered per call: 0.02 s at a steerSpeed of 5 moves a
    // tenth of it. Lerp clamps the factor, so a long frame cannot overshoot.
    car->steerInput = race::Lerp(car->steerInput, value, dt * car->steerSpeed);
}

void InputSystem::SteerUp() {
    RacerController* car = carController.Get();
    if (controllType != ControllType::Mobile || !car) return;
    const float dt = engine::Engine::Get().GetTime().DeltaTime();
    car->steerInput = race::Lerp(car->steerInput, 0.f, dt * car->steerSpeed * 3.f);
}

void InputSystem::Boost() { StartRoutine("BoostBar"); }

// At a reducer of 2 a full bar lasts 50 steps, or 5 seconds; two runs together halve that.
// Refilling the bar prolongs a run.
engine::Routine InputSystem::BoostBar() {
    if (RacerController* car = carController.Get()) car->Boost = true;
    for (;;) {
        co_await engine::WaitSeconds{kDrainStep};
        if (nitroBurst && !nitroBurst->IsPlaying()) nitroBurst->Play();
        // Without a bar there is nothing to drain: the run ends as on an empty bar.
        if (boostBar) boostBar->SetValue(boostBar->Value() - boostValueReducer);
        if (!boostBar || boostBar->Value() <= 0.f) {
            // Looked up again after the waits, because a crash may have destroyed the car
            // meanwhile.
            if (RacerController* car = carController.Get()) car->Boost = false;
            if (nitroBurst) nitroBurst->Stop();
            co_return;
        }
    }
}
