#pragma once
// A body moved by the physics world. Its shape is made of the colliders on its object and on the objects below it
// (down to the next Rigidbody).
//
// Forces added during a frame are gathered and applied at the next fixed step. Changes that components make to
// the Transform of the body's object (Translate, setting a rotation) are carried into the body before the next
// step, keeping its velocity; every step writes the body's pose back to the Transform.
#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/Component.h"
#include "engine/Physics/Collision.h"

namespace engine {

struct PhysicsWorld;

class Rigidbody : public Component {
public:
    float mass = 1.f;
    float drag = 0.f;          // each step the velocity is multiplied by 1 / (1 + drag * step)
    float angularDrag = 0.05f; // the same for the angular velocity
    bool useGravity = true;
    bool isKinematic = false;  // moved only by its Transform (and MovePosition/MoveRotation), never by forces

    ~Rigidbody() override;

    void OnEnable() override;
    void OnDisable() override;

    // World velocity (units per second) and angular velocity (radians per second about each world axis).
    glm::vec3 Velocity() const;
    void SetVelocity(const glm::vec3& v);
    glm::vec3 AngularVelocity() const;
    void SetAngularVelocity(const glm::vec3& w);

    // Gathered until the next fixed step.
    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const glm::vec3& localForce, ForceMode mode = ForceMode::Force);
    void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const glm::vec3& localTorque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint, ForceMode mode = ForceMode::Force);

    // The pose of the body's object in the world.
    glm::vec3 Position() const;
    glm::quat Rotation() const;
    // Move the body (and its object) at once, keeping its velocity.
    void SetPosition(const glm::vec3& p);
    void SetRotation(const glm::quat& q);
    // A kinematic body travels there during the next step (and gets the velocity that takes); a dynamic body is
    // placed there like SetPosition/SetRotation.
    void MovePosition(const glm::vec3& p);
    void MoveRotation(const glm::quat& q);

    // Centre of mass in the object's local space. Until it is set it is the centre of the colliders' volume.
    glm::vec3 CenterOfMass() const;
    void SetCenterOfMass(const glm::vec3& local);
    void ResetCenterOfMass();
    glm::vec3 WorldCenterOfMass() const;

    void Sleep();
    void WakeUp();
    bool IsSleeping() const;
    // Out of the simulation far behind the parking focus (see BulletPhysics): pushes are dropped until it is back.
    bool IsParked() const;

private:
    friend struct PhysicsWorld;
    struct Pending {
        glm::vec3 force{0.f}, acceleration{0.f}, impulse{0.f}, velocityChange{0.f};
        glm::vec3 torque{0.f}, angularAcceleration{0.f}, angularImpulse{0.f}, angularVelocityChange{0.f};
    };
    // Values kept while the body is not in a world (or before its first step).
    glm::vec3 m_velocity{0.f}, m_angularVelocity{0.f};
    glm::vec3 m_centerOfMass{0.f};
    bool m_centerOfMassSet = false;
    bool m_sleepRequested = false;
    bool m_hasPending = false;
    Pending m_pending;
    PhysicsWorld* m_world = nullptr;
    void* m_actor = nullptr;  // the world's entry for this body
};

}  // namespace engine
