/*
 * Drives the player's car: Awake sets the game speed and picks the driving model and its upgraded
 * speed, Start stores the unboosted values, and Update runs one of the two models each frame.
 * Awake has to come first, because Start copies the moveSpeed it sets. Both models take their
 * steering and boost from public fields that are written from outside. CameraFOV is not part of
 * Update; SpeedEffects calls it from the race camera.
 */
#include "game/RacerController.h"

#include <algorithm>
#include <string>

#include "engine/AudioSource.h"
#include "engine/Engine.h"
#include "engine/Physics/BulletPhysics.h"
#include "engine/Physics/Rigidbody.h"
#include "engine/Physics/WheelCollider.h"
#include "engine/Render/Camera.h"
#include "engine/Render/ParticleSystem.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "game/RaceMath.h"
#include "menus/progress/SavedProgress.h"

namespace {
// One real second is two seconds of game time, so the side speed below comes to 10.6 units per
// real second.
constexpr float kRaceTimeScale = 2.0f;
constexpr float kSideSpeed = 5.3f;        // units per second of game time while steering in Simple mode
constexpr float kBoostPowerFactor = 10.f;  // Realistic: maxPower while boosting
constexpr float kBoostSpeedFactor = 2.f;   // Simple: drive force while boosting
constexpr float kBoostFieldOfView = 67.f;
constexpr float kFieldOfView = 60.f;
}  // namespace

void RacerController::Awake() {
    engine::Engine& engine = engine::Engine::Get();
    // Every scene with a car runs at double speed, the garage included.
    engine.GetTime().SetTimeScale(kRaceTimeScale);
    // The model is chosen once here; changing the saved option later does not affect a car that is
    // already awake.
    racerMode = SavedProgress::IsYes(SavedProgress::RealisticControl) ? RacerMode::Realistic : RacerMode::Simple;
    // Only the Simple model drives with moveSpeed, so the speed upgrade is not looked up for a
    // Realistic car.
    if (racerMode == RacerMode::Simple) {
        const int car = SavedProgress::Get(SavedProgress::CarID);
        const int level = SavedProgress::Get(SavedProgress::SpeedUpgrade, car);
        moveSpeed = race::LevelValue(speedUpgrades, level, "RacerController on '" + GetSceneObject().Name() + "'",
                                     "speedUpgrades", SavedProgress::SpeedUpgrade(car));
    }
    engine::Scene* scene = engine.Scenes().ActiveScene();
    // Any scene whose name contains "Garage", in this exact case, counts as the garage. The
    // parking setup below still runs there, since nothing returns here.
    if (scene && scene->Name().find("Garage") != std::string::npos) {
        if (auto* sound = GetComponent<engine::AudioSource>()) sound->Stop();
        SetEnabled(false);
    }
    if (auto* physics = engine::BulletPhysics::Current()) {
        physics->SetParkingFocus(&GetSceneObject());
        physics->SetParkingFallback(engine.FindWithTag("MainCamera"));
        physics->SetParkingAxis(race::kRoadAxis);
    }
}

void RacerController::Start() {
    bp1 = boostParticle1;
    bp2 = boostParticle2;
    SetFlames(false);
    mainCamera = engine::Camera::Main();
    rigid = GetComponent<engine::Rigidbody>();
    if (rigid && COM) rigid->SetCenterOfMass(COM->GetTransform().LocalPosition());
    if (racerMode == RacerMode::Realistic) {
        // DriveRealistic overwrites maxPower every frame, so the base value has to be kept apart.
        maxPowerTemp = maxPower;
    } else {
        moveSpeedTemp = moveSpeed;
        // DriveSimple puts this starting rotation back every frame, which fixes the car's heading
        // for the whole race.
        if (rigid) rotationTemp = rigid->Rotation();
    }
}

void RacerController::Update() {
    const float dt = engine::Engine::Get().GetTime().DeltaTime();
    if (racerMode == RacerMode::Realistic)
        DriveRealistic(dt);
    else
        DriveSimple(dt);
}

void RacerController::SetFlames(bool on) {
    if (bp1) bp1->emissionEnabled = on;
    if (bp2) bp2->emissionEnabled = on;
}

void RacerController::DriveRealistic(float dt) {
    // The push uses the power the previous frame left: the first boosted frame pushes with ten times the base
    // power, later boosted frames with a hundred times, and the first frame after the boost with ten times.
    const glm::vec3 forward = GetTransform().Forward();
    SetFlames(Boost);
    if (Boost) {
        if (rigid) rigid->AddForce(forward * maxPower * kBoostPowerFactor * dt);
        maxPower = maxPowerTemp * kBoostPowerFactor;
    } else {
        if (rigid) rigid->AddForce(forward * maxPower * dt);
        maxPower = maxPowerTemp;
    }
    // Colliders 0 and 1 steer, 2 and 3 drive, so the order of the list matters. With maxSteer 30,
    // an input of 1.5 gives 45 and is cut to 30; the absolute values keep the lower bound below
    // the upper one even when maxSteer is negative.
    for (size_t i = 0; i < wheel_Colliders.size() && i < 2; ++i)
        if (auto* wheel = wheel_Colliders[i].Get())
            wheel->steerAngle = std::clamp(maxSteer * steerInput, -std::abs(maxSteer), std::abs(maxSteer));
    // maxPower has already been updated above, so the torque follows Boost in the same frame,
    // while the push lags one frame behind.
    for (size_t i = 2; i < wheel_Colliders.size() && i < 4; ++i)
        if (auto* wheel = wheel_Colliders[i].Get())
            wheel->motorTorque = std::clamp(maxPower * motorInput, -std::abs(maxPower), std::abs(maxPower));
    WheelAlign();
}

void RacerController::DriveSimple(float dt) {
    SetFlames(Boost);
    if (rigid) {
        // The doubled force is a local value and is not written back, so it does not build up from
        // frame to frame as the Realistic push does.
        const float force = Boost ? moveSpeedTemp * kBoostSpeedFactor : moveSpeed;
        rigid->AddForce(rigid->GetTransform().Forward() * force * dt);
    }
    engine::Transform& body = rigid ? rigid->GetTransform() : GetTransform();
    // Eases only the z part of the body's rotation. From no rotation, with target -1 and dt 0.02,
    // z becomes -0.02, a roll of about 2.3 degrees. The fixed w of 1 keeps the length above zero,
    // so normalising cannot divide by zero.
    auto tilt = [&](float target) {
        if (!carBody) return;
        engine::Transform& t = carBody->GetTransform();
        const glm::quat q = t.Rotation();
        // (x, y, eased z, 1), normalised on assignment.
        t.SetRotation(glm::normalize(glm::quat(1.f, q.x, q.y, race::Lerp(q.z, target, dt))));
    };
    // Only the sign of steerInput counts: 0.1 slides the car as fast as 1 does, and 0 leaves it in
    // its lane.
    if (steerInput > 0.f) {
        body.Translate(glm::vec3(1, 0, 0) * dt * kSideSpeed);
        tilt(-recoilValue);
    }
    if (steerInput < 0.f) {
        body.Translate(glm::vec3(1, 0, 0) * dt * -kSideSpeed);
        tilt(recoilValue);
    }
    // The car never turns or rolls in this model, whatever the collisions do.
    if (rigid) rigid->SetRotation(rotationTemp);
    // Pulls the body back towards the car's rotation every frame, during steering as well, so it
    // works against the tilt above and levels the body once steering stops. At dt 0.02 and
    // recoilSpeed 3 it covers 6% of the way.
    if (carBody) {
        engine::Transform& t = carBody->GetTransform();
        t.SetRotation(race::NLerp(t.Rotation(), GetTransform().Rotation(), dt * recoilSpeed));
    }
}

void RacerController::WheelAlign() {
    // Colliders and models are paired by index; entries beyond the shorter list are left alone.
    const size_t n = std::min(wheel_Colliders.size(), wheel_Transforms.size());
    for (size_t i = 0; i < n; ++i) {
        engine::WheelCollider* wheel = wheel_Colliders[i].Get();
        engine::SceneObject* model = wheel_Transforms[i].Get();
        if (!wheel || !model) continue;
        glm::vec3 position;
        glm::quat rotation;
        wheel->GetWorldPose(position, rotation);
        model->GetTransform().SetPosition(position);
        model->GetTransform().SetRotation(rotation);
    }
}

void RacerController::CameraFOV() {
    if (!mainCamera) return;
    const float dt = engine::Engine::Get().GetTime().DeltaTime();
    float& fov = mainCamera->fieldOfView;
    // Widening is ten times slower than returning: at dt 0.02 a boost moves 60 to 60.014, while
    // its end moves 67 to 66.86.
    fov = Boost ? race::Lerp(fov, kBoostFieldOfView, dt * 0.1f) : race::Lerp(fov, kFieldOfView, dt);
}
