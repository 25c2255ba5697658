#include "engine/Physics/Rigidbody.h"

#include "engine/SceneObject.h"

namespace engine {

void Rigidbody::OnEnable() {}
void Rigidbody::OnDisable() {}

glm::vec3 Rigidbody::Velocity() const { return m_velocity; }
void Rigidbody::SetVelocity(const glm::vec3& v) { m_velocity = v; }
glm::vec3 Rigidbody::AngularVelocity() const { return m_angularVelocity; }
void Rigidbody::SetAngularVelocity(const glm::vec3& w) { m_angularVelocity = w; }

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force: m_pending.force += force; break;
        case ForceMode::Acceleration: m_pending.acceleration += force; break;
        case ForceMode::Impulse: m_pending.impulse += force; break;
        case ForceMode::VelocityChange: m_pending.velocityChange += force; break;
    }
    m_hasPending = true;
}
void Rigidbody::AddRelativeForce(const glm::vec3& f, ForceMode mode) { AddForce(Rotation() * f, mode); }
void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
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
    AddTorque(glm::cross(point - WorldCenterOfMass(), force), mode);
}

glm::vec3 Rigidbody::Position() const { return GetTransform().Position(); }
glm::quat Rigidbody::Rotation() const { return GetTransform().Rotation(); }
void Rigidbody::SetPosition(const glm::vec3& p) { GetTransform().SetPosition(p); }
void Rigidbody::SetRotation(const glm::quat& q) { GetTransform().SetRotation(q); }
void Rigidbody::MovePosition(const glm::vec3& p) { SetPosition(p); }
void Rigidbody::MoveRotation(const glm::quat& q) { SetRotation(q); }

glm::vec3 Rigidbody::CenterOfMass() const { return m_centerOfMass; }
void Rigidbody::SetCenterOfMass(const glm::vec3& local) {
    m_centerOfMass = local;
    m_centerOfMassSet = true;
}
void Rigidbody::ResetCenterOfMass() {
    m_centerOfMass = glm::vec3(0.f);
    m_centerOfMassSet = false;
}
glm::vec3 Rigidbody::WorldCenterOfMass() const { return GetTransform().TransformPoint(CenterOfMass()); }

void Rigidbody::Sleep() { m_sleepRequested = true; }
void Rigidbody::WakeUp() { m_sleepRequested = false; }
bool Rigidbody::IsSleeping() const { return m_sleepRequested; }

}  // namespace engine
