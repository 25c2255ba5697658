#pragma once
// The physics world of the engine, on Bullet. Install it with
//     engine.SetPhysics(std::make_unique<engine::BulletPhysics>(engine));
// Every fixed step (0.02 s of game time, none while the time scale is 0) it carries Transform changes into the
// bodies, applies the forces gathered since the last step, simulates, writes the bodies' poses back into their
// Transforms and then delivers OnCollisionEnter and OnTriggerEnter to the components of both objects (and of the
// object owning the Rigidbody when the collider is on a child). Callbacks skip objects destroyed meanwhile.
//
// Far behind a focus object along the road's axis, bodies that fall further behind, static colliders and triggers
// leave the simulation (parking), so an endless road costs the same per frame however long it gets. They come
// back when the focus comes near or slows below them. The focus, a fallback for when it is gone and the axis are
// given by the game; without a focus or fallback nothing is parked.
#include <memory>
#include <optional>

#include <glm/glm.hpp>

#include "engine/Engine.h"
#include "engine/Physics/Collision.h"

namespace engine {

struct PhysicsWorld;

class BulletPhysics : public PhysicsBackend {
public:
    explicit BulletPhysics(Engine& engine);
    ~BulletPhysics() override;
    BulletPhysics(const BulletPhysics&) = delete;
    BulletPhysics& operator=(const BulletPhysics&) = delete;

    // The world installed in the running engine, or null.
    static BulletPhysics* Current();

    void Step(float dt) override;

    glm::vec3 Gravity() const;
    void SetGravity(const glm::vec3& g);  // (0, -9.81, 0) to start with

    // The nearest collider hit by the ray from origin along direction within maxDistance; triggers only if asked.
    std::optional<RaycastHit> Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                      bool hitTriggers = false);
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& hit,
                 bool hitTriggers = false);

    // How far behind the focus things leave the simulation; 0 or less keeps everything in.
    void SetSleepDistance(float distance);
    float SleepDistance() const;
    // What parking measures against, and what it falls back on while the focus is missing, destroyed or inactive
    // (null: none). Once the focus is measured against it stays so until it goes or another focus is given;
    // otherwise the world looks again every 50 steps (a second of game time), and only then takes up a focus or
    // fallback given meanwhile.
    void SetParkingFocus(SceneObject* focus);
    SceneObject* ParkingFocus() const;
    void SetParkingFallback(SceneObject* fallback);
    SceneObject* ParkingFallback() const;
    // The direction the road runs, (0, 0, 1) to start with; distances and speeds are measured along it. A
    // direction without length or not finite is refused with a warning, and the axis stays.
    void SetParkingAxis(const glm::vec3& axis);
    glm::vec3 ParkingAxis() const;

    struct Stats {
        int bodies = 0;     // dynamic and kinematic bodies in the simulation
        int statics = 0;    // static colliders in the simulation
        int triggers = 0;   // triggers in the simulation
        int parked = 0;     // entries left out of the simulation far behind the focus
        int vehicles = 0;
        int manifolds = 0;  // contact manifolds after the last step
    };
    Stats GetStats() const;

    PhysicsWorld& World() { return *m_world; }

private:
    std::unique_ptr<PhysicsWorld> m_world;
};

// The ray test of the running engine's physics world; nothing without one.
std::optional<RaycastHit> PhysicsRaycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                         bool hitTriggers = false);

}  // namespace engine
