#pragma once
// The player's car. Pushes the car forward every frame, steers it and shows the boost flames, in one of two
// driving models chosen by the saved "RealisticControl" option:
//   Simple     the car never turns; it slides sideways at 5.3 units per second while steering, and its body
//              tilts towards the steering side;
//   Realistic  the front wheel colliders get the steer angle and the rear ones the motor torque.
// The controller reads no input itself: InputSystem writes steerInput, motorInput and Boost. In the garage the
// same template stands as a show model and the controller switches itself off.
//
// On waking, the car becomes what the physics world parks against along the road, with the main camera to fall
// back on once the car is gone.
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/SceneObject.h"

namespace engine {
class Camera;
class ParticleSystem;
class Rigidbody;
class WheelCollider;
}  // namespace engine

enum class RacerMode { Simple = 0, Realistic = 1 };

class RacerController : public engine::Component {
public:
    RacerMode racerMode = RacerMode::Simple;
    engine::Ref<engine::Rigidbody> rigid;
    float maxPower = 0.f;
    float maxSteer = 0.f;
    float steerSpeed = 30.0f;
    engine::Ref<engine::SceneObject> COM;
    std::vector<engine::Ref<engine::WheelCollider>> wheel_Colliders;
    std::vector<engine::Ref<engine::SceneObject>> wheel_Transforms;
    float steerInput = 0.f;
    float motorInput = 0.f;
    bool Boost = false;
    engine::Ref<engine::ParticleSystem> boostParticle1, boostParticle2;
    // The emission switches of the two flame systems, taken at start.
    engine::Ref<engine::ParticleSystem> bp1, bp2;
    float maxPowerTemp = 0.f;
    std::vector<float> speedUpgrades;
    float moveSpeed = 0.f;
    engine::Ref<engine::SceneObject> carBody;
    float moveSpeedTemp = 0.f;
    float recoilValue = 1.0f;
    float recoilSpeed = 3.0f;
    glm::quat rotationTemp{1.f, 0.f, 0.f, 0.f};
    engine::Ref<engine::Camera> mainCamera;

    void Awake() override;
    void Start() override;
    void Update() override;

    // Places every visible wheel at the world pose of its wheel collider.
    void WheelAlign();
    // Eases the main camera's field of view towards 67 degrees while boosting and back to 60 otherwise.
    void CameraFOV();

private:
    void DriveRealistic(float dt);
    void DriveSimple(float dt);
    void SetFlames(bool on);
};
