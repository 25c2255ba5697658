/*
 * Acts as the component's face to the physics world: each call works on the live Bullet body when
 * there is one and on values stored in the component when there is not. Pushes are only summed
 * here and wait for the next step, while velocity changes reach a built, non-kinematic body at
 * once. Pose calls go through the Transform, except for kinematic moves, which leave a target on
 * the world's entry. A changed centre of mass marks the entry for rebuilding.
 */
#include "engine/Physics/Rigidbody.h"

#include "engine/Physics/BulletPhysics.h"
#include "engine/Physics/PhysicsWorld.h"
#include "engine/SceneObject.h"

namespace engine {

namespace {
// Null without a world, without an entry, or while the entry has not been built yet, since shapes
// are built lazily; callers then fall back on the stored values.
btRigidBody* BodyOf(const Rigidbody& rb, PhysicsWorld* world) {
    PhysicsActor* a = world ? PhysicsWorld::ActorOf(rb) : nullptr;
    return a ? a->rigid : nullptr;
}
}  // namespace

Rigidbody::~Rigidbody() {
    if (m_world) m_world->RemoveBody(*this);
}

void Rigidbody::OnEnable() {
    // With no physics installed yet nothing happens here; the world picks up such components
    // itself through RegisterLiveComponents.
    if (BulletPhysics* p = BulletPhysics::Current(); p && !m_world) p->World().AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (m_world) m_world->RemoveBody(*this);
}

glm::vec3 Rigidbody::Velocity() const {
    btRigidBody* b = BodyOf(*this, m_world);
    return b ? ToGlm(b->getLinearVelocity()) : m_velocity;
}

void Rigidbody::SetVelocity(const glm::vec3& v) {
    // Stored even when a live body takes it, so the value is there for a body that is not built
    // yet.
    m_velocity = v;
    if (btRigidBody* b = BodyOf(*this, m_world); b && !isKinematic) {
        b->setLinearVelocity(ToBt(v));
        // Bullet does not move a sleeping body, so a real velocity has to wake it; setting zero
        // lets a resting body sleep on.
        if (v != glm::vec3(0.f)) b->activate();
    }
}

glm::vec3 Rigidbody::AngularVelocity() const {
    btRigidBody* b = BodyOf(*this, m_world);
    return b ? ToGlm(b->getAngularVelocity()) : m_angularVelocity;
}

void Rigidbody::SetAngularVelocity(const glm::vec3& w) {
    m_angularVelocity = w;
    if (btRigidBody* b = BodyOf(*this, m_world); b && !isKinematic) {
        b->setAngularVelocity(ToBt(w));
        if (w != glm::vec3(0.f)) b->activate();
    }
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
    // A body parked far behind the reference takes no pushes until it is back.
    if (PhysicsActor* a = m_world ? PhysicsWorld::ActorOf(*this) : nullptr; a && a->parked) return;
    switch (mode) {
        case ForceMode::Force: m_pending.force += force; break;
        case ForceMode::Acceleration: m_pending.acceleration += force; break;
        case ForceMode::Impulse: m_pending.impulse += force; break;
        case ForceMode::VelocityChange: m_pending.velocityChange += force; break;
    }
    m_hasPending = true;
}

// Turned into world axes with the rotation at the time of the call; the push does not follow the
// body if it turns before the step.
void Rigidbody::AddRelativeForce(const glm::vec3& f, ForceMode mode) { AddForce(Rotation() * f, mode); }

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
    if (PhysicsActor* a = m_world ? PhysicsWorld::ActorOf(*this) : nullptr; a && a->parked) return;
    switch (mode) {
        case ForceMode::Force: m_pending.torque += torque; break;
        case ForceMode::Acceleration: m_pending.angularAcceleration += torque; break;
        case ForceMode::Impulse: m_pending.angularImpulse += torque; break;
        case ForceMode::VelocityChange: m_pending.angularVelocityChange += torque; break;
    }
    m_hasPending = true;
}

void Rigidbody::AddRelativeTorque(const glm::vec3& t, ForceMode mode) { AddTorque(Rotation() * t, mode); }

void Rigidbody::AddForceAtPosition(const glm::vec3& force, const glm::vec3& point, ForceMode mode) {
    AddForce(force, mode);
    // The lever arm is taken from the centre of mass: a force (0, 3, 0) applied 2 units along +x
    // from it adds a torque of (0, 0, 6).
    AddTorque(glm::cross(point - WorldCenterOfMass(), force), mode);
}

// The Transform always holds the body's pose: every step writes it back, and a change made to it is carried into
// the body before the next step.
glm::vec3 Rigidbody::Position() const { return GetTransform().Position(); }
glm::quat Rigidbody::Rotation() const { return GetTransform().Rotation(); }
void Rigidbody::SetPosition(const glm::vec3& p) { GetTransform().SetPosition(p); }
void Rigidbody::SetRotation(const glm::quat& q) { GetTransform().SetRotation(q); }

void Rigidbody::MovePosition(const glm::vec3& p) {
    PhysicsActor* a = m_world ? PhysicsWorld::ActorOf(*this) : nullptr;
    // Both flags must agree: isKinematic is what is wanted now, a->kinematic what the body was
    // built with. Just after a switch they differ, and the pose is set directly.
    if (a && isKinematic && a->kinematic) {
        a->moveTarget = true;
        a->movePosition = p;
    } else {
        SetPosition(p);
    }
}

void Rigidbody::MoveRotation(const glm::quat& q) {
    PhysicsActor* a = m_world ? PhysicsWorld::ActorOf(*this) : nullptr;
    if (a && isKinematic && a->kinematic) {
        a->moveRotation = true;
        // Position and rotation targets have flags of their own, so either can be given alone; a
        // later call before the step replaces the earlier target.
        a->moveOrientation = glm::normalize(q);
    } else {
        SetRotation(q);
    }
}

glm::vec3 Rigidbody::CenterOfMass() const { return m_centerOfMass; }

void Rigidbody::SetCenterOfMass(const glm::vec3& local) {
    m_centerOfMass = local;
    m_centerOfMassSet = true;
    if (m_world) m_world->MarkDirty(*this);
}

void Rigidbody::ResetCenterOfMass() {
    // The stored centre stays as it is here; only the mark that it was set by hand goes.
    m_centerOfMassSet = false;
    if (m_world) m_world->MarkDirty(*this);
}

glm::vec3 Rigidbody::WorldCenterOfMass() const { return GetTransform().TransformPoint(CenterOfMass()); }

void Rigidbody::Sleep() {
    btRigidBody* b = BodyOf(*this, m_world);
    if (!b) {
        m_sleepRequested = true;
        return;
    }
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
    // Forced, because Bullet's plain setActivationState leaves a body in DISABLE_DEACTIVATION as
    // it is, the state WakeUp gives vehicles and kinematic bodies.
    b->forceActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    m_sleepRequested = false;
    PhysicsActor* a = m_world ? PhysicsWorld::ActorOf(*this) : nullptr;
    if (!a || !a->rigid) return;
    // These must not doze off by themselves; activate() would leave them in the ordinary active
    // state, from which Bullet can put them to sleep.
    if (a->vehicle || a->kinematic)
        a->rigid->forceActivationState(DISABLE_DEACTIVATION);
    else
        a->rigid->activate(true);
}

bool Rigidbody::IsParked() const {
    PhysicsActor* a = m_world ? PhysicsWorld::ActorOf(*this) : nullptr;
    return a && a->parked;
}

bool Rigidbody::IsSleeping() const {
    PhysicsActor* a = m_world ? PhysicsWorld::ActorOf(*this) : nullptr;
    // Before the body is built, the answer is whether Sleep was asked for and not undone by
    // WakeUp.
    if (!a || !a->rigid) return m_sleepRequested;
    return a->parked || !a->rigid->isActive();
}

}  // namespace engine
