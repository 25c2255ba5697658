#pragma once
// The visible wheels of a car follow its wheel colliders: every frame each wheel model is put at its collider's
// world pose, so it turns as the car rolls and, in Realistic driving, steers with the collider's steer angle. In
// Simple driving the colliders never steer (the car slides sideways), so the front wheels are shown turned
// towards the side the player steers to, by up to `showSteer` degrees, easing there and back; the colliders
// themselves are left alone, so the race plays the same. Only cars within `visibleDistance` of the main camera are
// placed: farther wheels cannot be told apart.
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class SceneObject;
class WheelCollider;
}  // namespace engine

class RacerController;

class CarWheels : public engine::Component {
public:
    std::vector<engine::Ref<engine::WheelCollider>> wheelColliders;
    std::vector<engine::Ref<engine::SceneObject>> wheels;  // the models, in the order of wheelColliders
    int steeringWheels = 2;                                // the first ones steer
    float showSteer = 18.f;
    float visibleDistance = 150.f;

    void Start() override;
    void Update() override;
    // Places the wheel models now, whatever the distance.
    void Place();
    float ShownSteer() const { return m_steer; }

private:
    engine::Ref<RacerController> m_racer;
    float m_steer = 0.f;  // degrees shown in Simple driving
};
