#pragma once
// Health of a traffic car with its small health bar (a mesh whose colour shows the state and whose local z scale
// the amount). Rams lower it; below 50 the bar turns red and the car smokes; at 9 or less the car is replaced by
// its wreck, which bursts apart, the race clock gains the HUD's awarded time and the player's coins grow by the
// difficulty times awardedCoins. A car that starts above 100 health is never damaged.
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/SceneObject.h"

namespace engine {
class MeshRenderer;
class ParticleSystem;
}  // namespace engine

class ScoreManager;

class TrafficHealth : public engine::Component {
public:
    int totalHealth = 100;
    engine::Ref<engine::MeshRenderer> healthColor;
    engine::Ref<engine::ParticleSystem> damageParticle;
    // The smoke's emission switch, taken at start.
    engine::Ref<engine::ParticleSystem> dpModule;
    engine::Ref<engine::SceneObject> deadModel;
    engine::Ref<ScoreManager> manager;
    int awardedCoinsFactor = 0;
    int awardedCoins = 10;

    void Start() override;

    // amount is added to the health (negative for damage).
    void ChangeHealth(int amount);

    static constexpr float kWreckUpForce = 1000.f;
    static constexpr float kWreckForwardForce = 2100.f;

private:
    void SetBarZ(float z);
    void Wreck();
};
