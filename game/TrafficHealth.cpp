#include "game/TrafficHealth.h"

#include <algorithm>
#include <climits>

#include "engine/Engine.h"
#include "engine/Physics/Rigidbody.h"
#include "engine/Render/MeshRenderer.h"
#include "engine/Render/ParticleSystem.h"
#include "game/ScoreManager.h"
#include "menus/progress/SavedProgress.h"

namespace {
// The saved difficulty, checked. Every traffic car of a race reads it, so a bad stored value is warned about by
// the first car that reads it, not by each.
int CheckedDifficulty() {
    static int warned = 0;
    const int stored = SavedProgress::Get(SavedProgress::Difficulty);
    if (stored >= SavedProgress::kMinDifficulty && stored <= SavedProgress::kMaxDifficulty) return stored;
    if (stored == warned) return std::clamp(stored, SavedProgress::kMinDifficulty, SavedProgress::kMaxDifficulty);
    warned = stored;
    return SavedProgress::ReadDifficulty("TrafficHealth");
}

const glm::vec4 kGreen{0.f, 1.f, 0.f, 1.f};
const glm::vec4 kRed{1.f, 0.f, 0.f, 1.f};
constexpr int kFullHealth = 100;
constexpr int kDamagedBelow = 50;
constexpr int kWreckedAtOrBelow = 9;
}  // namespace

void TrafficHealth::Start() {
    dpModule = damageParticle;
    awardedCoinsFactor = CheckedDifficulty();
    if (healthColor) healthColor->color = kGreen;
    if (dpModule) dpModule->emissionEnabled = false;
    manager = engine::Engine::Get().FindObjectOfType<ScoreManager>();
}

void TrafficHealth::SetBarZ(float z) {
    if (!healthColor) return;
    engine::Transform& bar = healthColor->GetTransform();
    glm::vec3 scale = bar.LocalScale();
    scale.z = z;
    bar.SetLocalScale(scale);
}

void TrafficHealth::ChangeHealth(int amount) {
    // A car already wrecked in this frame (a second contact of the same ram, a second physics step) is gone.
    if (GetSceneObject().IsDestroying()) return;
    if (totalHealth <= 0) {
        if (healthColor) healthColor->GetTransform().SetLocalScale(glm::vec3(0.f));
    } else if (totalHealth <= kFullHealth) {
        totalHealth += amount;
        if (totalHealth < kDamagedBelow && healthColor) healthColor->color = kRed;
        SetBarZ(float(totalHealth / 2));
    } else {
        SetBarZ(float(kFullHealth / 2));
    }
    if (totalHealth >= kDamagedBelow) return;
    if (dpModule) dpModule->emissionEnabled = true;
    if (totalHealth <= kWreckedAtOrBelow) Wreck();
}

void TrafficHealth::Wreck() {
    engine::Engine& engine = engine::Engine::Get();
    engine::Transform& self = GetTransform();
    if (engine::SceneObject* model = deadModel.Get()) {
        engine::SceneObject* wreck = engine.Clone(*model, self.Position(), self.Rotation());
        for (engine::Rigidbody* body : wreck->GetComponentsInChildren<engine::Rigidbody>()) {
            body->AddForce(body->GetTransform().Up() * kWreckUpForce);
            body->AddForce(body->GetTransform().Forward() * kWreckForwardForce);
        }
    }
    if (manager) manager->timeSeccond += manager->awardedTime;
    // A scene's award below 0 pays nothing rather than taking coins; the sum stops at the int range.
    const long long award = std::clamp<long long>(static_cast<long long>(awardedCoinsFactor) * awardedCoins, 0, INT_MAX);
    SavedProgress::AddCoins(static_cast<int>(award));
    if (manager) manager->CoinsPaid(static_cast<int>(award));
    engine.Destroy(&GetSceneObject());
}
