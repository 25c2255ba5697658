/*
 * Forwards the engine's physics calls to one owned PhysicsWorld, which holds the simulation, the
 * entries and the parking state. Settings written here go straight into that world's fields, while
 * gravity is also pushed into Bullet and into the bodies already built. The free function at the
 * end reaches the same world through the running engine.
 */
#include "engine/Physics/BulletPhysics.h"

#include "engine/Log.h"
#include "engine/Physics/PhysicsWorld.h"

namespace engine {

BulletPhysics::BulletPhysics(Engine& engine) : m_world(std::make_unique<PhysicsWorld>(engine)) {
    m_world->RegisterLiveComponents();
}

// Defined here because the header only forward-declares PhysicsWorld, and unique_ptr needs the
// complete type to delete it.
BulletPhysics::~BulletPhysics() = default;

// Null without an engine, and also when the installed backend is of another type, since the cast
// then fails.
BulletPhysics* BulletPhysics::Current() {
    Engine* e = Engine::TryGet();
    return e ? dynamic_cast<BulletPhysics*>(e->Physics()) : nullptr;
}

void BulletPhysics::Step(float dt) { m_world->Step(dt); }

glm::vec3 BulletPhysics::Gravity() const { return m_world->gravity; }

void BulletPhysics::SetGravity(const glm::vec3& g) {
    m_world->gravity = g;
    m_world->world.setGravity(ToBt(g));
    // Bullet's world hands its gravity only to active bodies inside it, so sleeping and parked
    // ones are given it here. Bodies with gravity off keep their zero.
    for (auto* list : {&m_world->active, &m_world->parked})
        for (auto& a : *list)
            if (a->rigid && a->useGravity && !a->kinematic) a->rigid->setGravity(ToBt(g));
}

std::optional<RaycastHit> BulletPhysics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                                 bool hitTriggers) {
    RaycastHit hit;
    if (!m_world->Raycast(origin, direction, maxDistance, hit, hitTriggers)) return std::nullopt;
    return hit;
}

bool BulletPhysics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& hit,
                            bool hitTriggers) {
    return m_world->Raycast(origin, direction, maxDistance, hit, hitTriggers);
}

void BulletPhysics::SetSleepDistance(float d) { m_world->parking.sleepDistance = d; }
float BulletPhysics::SleepDistance() const { return m_world->parking.sleepDistance; }

void BulletPhysics::SetParkingFocus(SceneObject* focus) { m_world->parking.SetFocus(focus); }
SceneObject* BulletPhysics::ParkingFocus() const { return m_world->parking.Focus(); }
void BulletPhysics::SetParkingFallback(SceneObject* fallback) { m_world->parking.SetFallback(fallback); }
SceneObject* BulletPhysics::ParkingFallback() const { return m_world->parking.Fallback(); }

void BulletPhysics::SetParkingAxis(const glm::vec3& axis) {
    if (m_world->parking.SetAxis(axis)) return;
    const glm::vec3& kept = m_world->parking.Axis();
    Log::Warning("Physics parking axis ({0}, {1}, {2}) has no direction; it stays ({3}, {4}, {5})", axis.x, axis.y,
                 axis.z, kept.x, kept.y, kept.z);
}

glm::vec3 BulletPhysics::ParkingAxis() const { return m_world->parking.Axis(); }

// Active entries outside the simulation are not counted. A body with wheels counts twice, once in
// bodies and once in vehicles: two plain bodies and one car give bodies 3, vehicles 1.
BulletPhysics::Stats BulletPhysics::GetStats() const {
    Stats s;
    for (auto& a : m_world->active) {
        if (!a->inWorld) continue;
        switch (a->kind) {
            case PhysicsActor::Kind::Body: ++s.bodies, s.vehicles += a->vehicle ? 1 : 0; break;
            case PhysicsActor::Kind::Static: ++s.statics; break;
            case PhysicsActor::Kind::Trigger: ++s.triggers; break;
        }
    }
    s.parked = int(m_world->parked.size());
    s.manifolds = m_world->lastManifolds;
    return s;
}

// A missing world and a ray that hits nothing give the same empty result.
std::optional<RaycastHit> PhysicsRaycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                         bool hitTriggers) {
    BulletPhysics* p = BulletPhysics::Current();
    return p ? p->Raycast(origin, direction, maxDistance, hitTriggers) : std::nullopt;
}

}  // namespace engine
