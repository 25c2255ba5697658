/*
 * Update eases the shown steering angle, then checks the distance to the main camera, then calls
 * Place to copy collider poses to the models. The easing comes before the distance check so that a
 * car coming back into range already has the right angle. With no main camera the wheels are
 * placed regardless.
 */
#include "game/CarWheels.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/Engine.h"
#include "engine/Physics/WheelCollider.h"
#include "engine/Render/Camera.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "game/RacerController.h"

void CarWheels::Start() { m_racer = GetComponent<RacerController>(); }

void CarWheels::Update() {
    float target = 0.f;
    if (RacerController* racer = m_racer.Get(); racer && racer->racerMode == RacerMode::Simple)
        target = racer->steerInput > 0.f ? showSteer : racer->steerInput < 0.f ? -showSteer : 0.f;
    // Closes a share of the gap each frame: at 0.02 s a fifth, so 0 goes to 3.6 on the way to 18.
    // The clamp stops a long frame from overshooting.
    m_steer += (target - m_steer) * std::clamp(engine::Engine::Get().GetTime().DeltaTime() * 10.f, 0.f, 1.f);
    if (const engine::Camera* camera = engine::Camera::Main()) {
        const glm::vec3 d = camera->GetTransform().Position() - GetTransform().Position();
        if (glm::dot(d, d) > visibleDistance * visibleDistance) return;
    }
    Place();
}

void CarWheels::Place() {
    const size_t n = std::min(wheelColliders.size(), wheels.size());
    const glm::vec3 up = GetTransform().Up();
    const glm::quat turn = glm::angleAxis(glm::radians(m_steer), up);
    for (size_t i = 0; i < n; ++i) {
        engine::WheelCollider* collider = wheelColliders[i].Get();
        engine::SceneObject* model = wheels[i].Get();
        if (!collider || !model) continue;
        glm::vec3 position;
        glm::quat rotation;
        collider->GetWorldPose(position, rotation);
        // Multiplying on the left turns the wheel about the car's up axis in world space, after
        // its rolling.
        if (int(i) < steeringWheels && m_steer != 0.f) rotation = turn * rotation;
        model->GetTransform().SetPosition(position);
        model->GetTransform().SetRotation(rotation);
    }
}
