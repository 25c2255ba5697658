#include "game/SpawnPoint.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "menus/progress/SavedProgress.h"

void SpawnPoint::Awake() {
    const int car = SavedProgress::Get(SavedProgress::CarID);
    if (car < 0 || car >= int(cars.size()) || !cars[size_t(car)]) {
        // The garage keeps "CarID" within its car list, which holds the same cars as this one.
        engine::Log::Error("SpawnPoint on '{0}': \"CarID\" is {1}, but cars holds {2} car template(s); no car is created",
                           GetSceneObject().Name(), car, cars.size());
        return;
    }
    engine::Transform& t = GetTransform();
    m_car = engine::Engine::Get().Clone(*cars[size_t(car)], t.Position(), t.Rotation());
}
