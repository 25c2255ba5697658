#pragma once
// A wheel on a suspension, cast as a ray downwards from its object (in the Rigidbody's up direction). The wheels
// under one Rigidbody form one raycast vehicle.
//
// The wheel hangs `suspensionDistance` below its object at full extension and is pushed up by the spring on
// contact. A positive steer angle turns the wheel to the right (towards +x of the body); a positive motor torque
// drives the body forward (+z).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/Component.h"

namespace engine {

class Rigidbody;
struct PhysicsWorld;

class WheelCollider : public Component {
public:
    float radius = 0.35f;
    float suspensionDistance = 0.2f;
    float suspensionStiffness = 20.f;  // spring force per unit of compression, per unit of the body's mass
    float damping = 2.3f;              // damping of the suspension while it extends and compresses
    float friction = 10.5f;            // grip: the largest sideways and forward push over the load on the wheel
    float rollInfluence = 0.1f;        // 0: side forces at the body's centre (no roll), 1: at the contact
    glm::vec3 center{0.f};             // the suspension's top in the object's local space

    float steerAngle = 0.f;   // degrees
    float motorTorque = 0.f;  // newton-metres
    float brakeTorque = 0.f;  // newton-metres

    ~WheelCollider() override;

    void OnEnable() override;
    void OnDisable() override;

    // World position and rotation of the wheel's centre (steering and spin included).
    void GetWorldPose(glm::vec3& position, glm::quat& rotation) const;
    bool IsGrounded() const;
    Rigidbody* AttachedRigidbody() const;

private:
    friend struct PhysicsWorld;
    PhysicsWorld* m_world = nullptr;
    void* m_actor = nullptr;  // the entry of the body whose vehicle holds this wheel
    int m_index = -1;         // this wheel's index in the vehicle
};

}  // namespace engine
