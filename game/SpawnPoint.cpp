#include "game/SpawnPoint.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "menus/progress/SavedProgress.h"

void SpawnPoint::Awake() {
    if (cars.empty()) {
        engine::Log::Error("SpawnPoint on '{0}': cars holds no car template; no car is created", GetSceneObject().Name());
        return;
    }
    // A stored "CarID" outside the list drives the first car (with a warning), as the garage shows it.
    const int car = SavedProgress::ReadIndex(SavedProgress::CarID, int(cars.size()), "SpawnPoint");
    if (!cars[size_t(car)]) {
        engine::Log::Error("SpawnPoint on '{0}': car template {1} of cars is missing; no car is created", GetSceneObject().Name(), car);
        return;
    }
    engine::Transform& t = GetTransform();
    m_car = engine::Engine::Get().Clone(*cars[size_t(car)], t.Position(), t.Rotation());
}
