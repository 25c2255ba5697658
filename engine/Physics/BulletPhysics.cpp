#include "engine/Physics/BulletPhysics.h"

namespace engine {

struct PhysicsWorld {
    glm::vec3 gravity{0.f, -9.81f, 0.f};
    float sleepDistance = 60.f;
};

BulletPhysics::BulletPhysics(Engine&) : m_world(std::make_unique<PhysicsWorld>()) {}
BulletPhysics::~BulletPhysics() = default;

BulletPhysics* BulletPhysics::Current() {
    Engine* e = Engine::TryGet();
    return e ? dynamic_cast<BulletPhysics*>(e->Physics()) : nullptr;
}

void BulletPhysics::Step(float) {}
glm::vec3 BulletPhysics::Gravity() const { return m_world->gravity; }
void BulletPhysics::SetGravity(const glm::vec3& g) { m_world->gravity = g; }

std::optional<RaycastHit> BulletPhysics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                                 bool hitTriggers) {
    RaycastHit hit;
    if (!Raycast(origin, direction, maxDistance, hit, hitTriggers)) return std::nullopt;
    return hit;
}
bool BulletPhysics::Raycast(const glm::vec3&, const glm::vec3&, float, RaycastHit&, bool) { return false; }

void BulletPhysics::SetSleepDistance(float d) { m_world->sleepDistance = d; }
float BulletPhysics::SleepDistance() const { return m_world->sleepDistance; }
BulletPhysics::Stats BulletPhysics::GetStats() const { return {}; }

std::optional<RaycastHit> PhysicsRaycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                         bool hitTriggers) {
    BulletPhysics* p = BulletPhysics::Current();
    return p ? p->Raycast(origin, direction, maxDistance, hitTriggers) : std::nullopt;
}

}  // namespace engine
