/*
 * Each frame, finds the car if it has not looked yet, runs its field-of-view easing, then moves
 * the camera's speed lines towards their target.
 */
#include "game/SpeedEffects.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Render/Camera.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "game/RacerController.h"

void SpeedEffects::Start() { m_camera = GetComponent<engine::Camera>(); }

void SpeedEffects::Update() {
    engine::Engine& engine = engine::Engine::Get();
    if (!m_looked) {
        // The car is made while the scene is built, so it is there by the first frame.
        m_looked = true;
        // There is one attempt only; if no car is found, the lines just fade out.
        if (engine::SceneObject* player = engine.FindWithTag("Player")) m_car = player->GetComponent<RacerController>();
    }
    RacerController* car = m_car.Get();
    if (car && car->Enabled()) car->CameraFOV();
    engine::Camera* camera = m_camera.Get();
    if (!camera) return;
    const bool boosting = car && car->Enabled() && car->Boost;
    const float dt = engine.GetTime().UnscaledDeltaTime();
    const float target = boosting ? std::clamp(speedLines, 0.f, 1.f) : 0.f;
    float& lines = camera->speedLines;
    // Real time keeps the fade independent of the time scale, and min and max stop it from
    // overshooting the target.
    lines = lines < target ? std::min(target, lines + fadeIn * dt) : std::max(target, lines - fadeOut * dt);
}
