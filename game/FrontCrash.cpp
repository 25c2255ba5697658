/*
 * Contacts, a stall check each frame and the health count can all end the player's run. Begin
 * loads the upgraded health and finds the body, HUD manager and camera shake, and only after a
 * delay lets Update apply the stall rule. OnCollisionEnter sorts contacts by tag: a ram may wear
 * the health down to PlayerDead, while a road contact has its own ending in WreckOnRoad. Both
 * endings set m_dead before anything else, so the first one wins, and destroy the car's object
 * last.
 */
#include "game/FrontCrash.h"

#include <string>

#include "engine/AudioSource.h"
#include "engine/Engine.h"
#include "engine/Physics/Collider.h"
#include "engine/Physics/Collision.h"
#include "engine/Physics/Rigidbody.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/UI/Slider.h"
#include "game/CameraFollow.h"
#include "game/CameraShake.h"
#include "game/RaceMath.h"
#include "game/ScoreManager.h"
#include "game/TrafficHealth.h"
#include "menus/progress/SavedProgress.h"

namespace {
constexpr float kRamShakeRoll = 14.f, kRamShakeY = 4.f;
constexpr float kDeathShakeRoll = 21.f, kDeathShakeY = 10.f;
constexpr float kPushFactor = 3.f;
constexpr float kRoadWreckUpForce = 21.f, kRoadWreckForwardForce = 143.f;

// Only the volume changes, so the source itself is not stopped. A scene without an object named
// "Canvas", or a canvas without a source, is left as it is.
void MuteCanvas() {
    if (engine::SceneObject* canvas = engine::Engine::Get().Find("Canvas"))
        if (auto* sound = canvas->GetComponent<engine::AudioSource>()) sound->SetVolume(0.f);
}
}  // namespace

void FrontCrash::Start() { StartRoutine(Begin(), "Begin"); }

engine::Routine FrontCrash::Begin() {
    engine::Engine& engine = engine::Engine::Get();
    difficulty = SavedProgress::ReadDifficulty("FrontCrash");
    const int car = SavedProgress::Get(SavedProgress::CarID);
    const int level = SavedProgress::Get(SavedProgress::HealthUpgrade, car);
    // The level is an index into the list: with {100, 150}, level 1 gives 150. An empty list gives
    // 0, and then the first ram above collisionVelocity kills at any difficulty.
    totalHealth = race::LevelValue(healthUpgrade, level, "FrontCrash on '" + GetSceneObject().Name() + "'",
                                   "healthUpgrade", SavedProgress::HealthUpgrade(car));
    engine::Scene* scene = engine.Scenes().ActiveScene();
    if (scene && scene->Name().find("Garage") != std::string::npos) SetEnabled(false);
    rigid = GetComponent<engine::Rigidbody>();
    manager = engine.FindObjectOfType<ScoreManager>();
    shake = engine.FindObjectOfType<CameraShake>();
    if (manager && manager->playerHealthSlider) {
        manager->playerHealthSlider->SetMaxValue(float(totalHealth));
        manager->playerHealthSlider->SetValue(float(totalHealth));
    }
    // Kept before the wait, so that ChargeHealth restores the upgraded value and not what rams in
    // the first seconds have left of it.
    totalHealthTemp = totalHealth;
    // A car still standing at the start would fall under kStallSpeed at once. Collisions already
    // count during this wait.
    co_await engine::WaitSeconds{kStallRuleDelay};
    gameStarted = true;
}

void FrontCrash::Update() {
    if (m_dead || !gameStarted || !rigid) return;
    if (glm::length(rigid->Velocity()) <= kStallSpeed) PlayerDead();
}

void FrontCrash::OnCollisionEnter(const engine::Collision& collision) {
    // The show car in the garage has its crash rules switched off; a car already dead in this frame stays so.
    if (m_dead || !IsActiveAndEnabled() || !collision.collider) return;
    const std::string& tag = collision.collider->GetSceneObject().Tag();
    if (tag != "Road") {
        // A ram that empties the health calls PlayerDead from in there.
        if (tag == "Car") RamTraffic(collision);
        if (tag == "Truck") PlayerDead();
    }
    if (tag == "Wheel" && collision.gameObject) engine::Engine::Get().Destroy(collision.gameObject);
    if (tag == "Road") WreckOnRoad(collision);
}

void FrontCrash::RamTraffic(const engine::Collision& collision) {
    engine::Engine& engine = engine::Engine::Get();
    PlayCrashSound();
    // Slow touches are heard but have no other effect; exactly collisionVelocity still counts as
    // slow.
    if (glm::length(collision.relativeVelocity) <= collisionVelocity) return;
    engine::SceneObject& other = collision.collider->GetSceneObject();
    // The push follows the traffic car's own motion, not the direction of the hit: 100 * 3 = 300
    // with the default force. A standing car has a zero direction and gets no push.
    if (auto* body = other.GetComponent<engine::Rigidbody>())
        body->AddForce(race::Direction(body->Velocity()) * force * kPushFactor);
    if (doShake) Shake(kRamShakeRoll, kRamShakeY);
    if (engine::SceneObject* sparks = crashParticle.Get()) {
        // One spark object for each contact point, facing along its normal, up to particleCount; a
        // collision with a single contact throws one.
        for (int i = 0; i < particleCount && i < int(collision.contacts.size()); ++i) {
            const auto& contact = collision.contacts[size_t(i)];
            engine.Clone(*sparks, contact.point, race::LookRotation(contact.normal));
        }
    }
    if (auto* traffic = other.GetComponent<TrafficHealth>()) traffic->ChangeHealth(-damage);
    // With 100 health and the default cost of 10, the tenth such ram reaches 0 and kills.
    if (difficulty > 1) totalHealth -= collisionDamage;
    ShowHealth();
    if (totalHealth <= 0) PlayerDead();
}

void FrontCrash::WreckOnRoad(const engine::Collision& collision) {
    PlayCrashSound();
    const float ownSpeed = rigid ? glm::length(rigid->Velocity()) : 0.f;
    // The car's own speed is added to the relative one: 4 + 5 = 9 is below the default 10 and
    // wrecks, 6 + 5 = 11 ends here with just the sound.
    if (glm::length(collision.relativeVelocity) + ownSpeed >= deadVelocity) return;
    m_dead = true;
    SpawnWreckAndExplosion(true);
    if (doShake) Shake(kDeathShakeRoll, kDeathShakeY);
    FinishRace();
    MuteCanvas();
    engine::Engine::Get().Destroy(&GetSceneObject());
}

void FrontCrash::PlayerDead() {
    // A stall, a truck and an emptied health bar can all lead here in one frame; without this
    // check each would leave its own wreck and explosion.
    if (m_dead) return;
    m_dead = true;
    MuteCanvas();
    if (manager) manager->raceEnding = true;  // the pause menu reads it
    PlayCrashSound();
    SpawnWreckAndExplosion(false);
    if (doShake) Shake(kDeathShakeRoll, kDeathShakeY);
    FinishRace();
    // Last, because the wreck and the explosion are placed from this object's transform.
    engine::Engine::Get().Destroy(&GetSceneObject());
}

void FrontCrash::ChargeHealth() {
    totalHealth = totalHealthTemp;
    ShowHealth();
}

void FrontCrash::PlayCrashSound() {
    if (crashSound) crashSound->Play();
}

void FrontCrash::Shake(float rotateZ, float shakeY) {
    if (!shake) return;
    shake->rotateZ = rotateZ;
    shake->ShakeY = shakeY;
}

void FrontCrash::ShowHealth() {
    if (manager && manager->playerHealthSlider) manager->playerHealthSlider->SetValue(float(totalHealth));
}

void FrontCrash::SpawnWreckAndExplosion(bool push) {
    engine::Engine& engine = engine::Engine::Get();
    engine::Transform& self = GetTransform();
    if (engine::SceneObject* model = deadPrefab.Get()) {
        engine::SceneObject* wreck = engine.Clone(*model, self.Position(), self.Rotation());
        // The forces act along the wreck's own axes, so it is thrown up and forward the way the
        // car was facing.
        if (push)
            if (auto* body = wreck->GetComponent<engine::Rigidbody>()) {
                body->AddForce(body->GetTransform().Up() * kRoadWreckUpForce);
                body->AddForce(body->GetTransform().Forward() * kRoadWreckForwardForce);
            }
    }
    if (engine::SceneObject* explosion = deadExplosion.Get()) engine.Clone(*explosion, self.Position(), self.Rotation());
}

// The camera drives on by itself and the HUD runs its finish sequence.
void FrontCrash::FinishRace() {
    if (auto* follow = engine::Engine::Get().FindObjectOfType<CameraFollow>()) follow->isFinished = true;
    // The routine is started on the manager, since this component's object is destroyed right
    // afterwards.
    if (manager) manager->StartRoutine("Finished");
}
