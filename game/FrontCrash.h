#pragma once
// The player car's health and what each of its collisions does, by the saved difficulty:
//   "Car"    a ram faster than collisionVelocity pushes the traffic car, shakes the camera, throws sparks and
//            damages it; at difficulty 2 and 3 it also costs the player collisionDamage;
//   "Truck"  kills at once;
//   "Road"   a contact at a combined speed below deadVelocity wrecks the car;
//   "Wheel"  the loose wheel is removed.
// Three seconds into the race the car also dies as soon as its speed drops to 1 unit per second or less. Every
// death starts the HUD's finish sequence and destroys the car.
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"

namespace engine {
class AudioSource;
class Rigidbody;
}  // namespace engine

class CameraShake;
class ScoreManager;

class FrontCrash : public engine::Component {
public:
    int totalHealth = 100;
    std::vector<int> healthUpgrade;
    int collisionDamage = 10;
    float collisionVelocity = 2.0f;
    float force = 100.0f;
    engine::Ref<engine::SceneObject> crashParticle;
    engine::Ref<engine::AudioSource> crashSound;
    engine::Ref<engine::SceneObject> deadPrefab;
    engine::Ref<engine::SceneObject> deadExplosion;
    engine::Ref<CameraShake> shake;
    bool doShake = true;
    int damage = 30;
    int particleCount = 2;
    float deadVelocity = 10.0f;
    engine::Ref<ScoreManager> manager;
    int totalHealthTemp = 0;
    engine::Ref<engine::Rigidbody> rigid;
    bool gameStarted = false;
    int difficulty = 0;

    void Start() override;
    void Update() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    // Ends the race for the player.
    void PlayerDead();
    // Back to the starting health (the health pickup).
    void ChargeHealth();

    engine::Routine Begin();

    static constexpr float kStallSpeed = 1.0f;
    static constexpr float kStallRuleDelay = 3.0f;

private:
    void RamTraffic(const engine::Collision& collision);
    void WreckOnRoad(const engine::Collision& collision);
    void PlayCrashSound();
    void Shake(float rotateZ, float shakeY);
    void ShowHealth();
    void SpawnWreckAndExplosion(bool push);
    void FinishRace();
    bool m_dead = false;
};
