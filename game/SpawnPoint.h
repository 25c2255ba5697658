#pragma once
// Creates the car the player chose in the garage ("CarID") at this object's position and rotation when the race
// scene is created. cars lists the car templates in the garage's order.
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/SceneObject.h"

class SpawnPoint : public engine::Component {
public:
    std::vector<engine::Ref<engine::SceneObject>> cars;

    void Awake() override;

    // The car this spawn point created (null before Awake or once it is destroyed).
    engine::SceneObject* SpawnedCar() const { return m_car.Get(); }

private:
    engine::Ref<engine::SceneObject> m_car;
};
