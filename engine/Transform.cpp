/*
 * Computes world poses on demand from the local position, rotation and scale by walking up the
 * parent chain; no world matrix is cached. World setters convert their value into the parent's
 * space, store it as local and call Touch, which numbers the change so that others can notice it.
 */
#include "engine/Transform.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/SceneObject.h"

namespace engine {

glm::quat EulerToQuat(const glm::vec3& degrees) {
    glm::vec3 r = glm::radians(degrees);
    glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return glm::normalize(qy * qx * qz);
}

glm::vec3 QuatToEuler(const glm::quat& q) {
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));  // m[column][row]
    // With the order Y * X * Z, the third column is (sin y cos x, -sin x, cos y cos x), which
    // gives x and y; z comes from the second row in the same way.
    float sx = -m[2][1];
    float x, y, z;
    if (std::abs(sx) < 0.99999f) {
        x = std::asin(sx);
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Within about 0.26 degrees of straight up or down, cos x is nearly 0 and y and z turn
        // about the same axis. The whole turn is given to y, and z is set to 0.
        x = sx > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.f;
    }
    return glm::degrees(glm::vec3(x, y, z));
}

Transform* Transform::Parent() const {
    SceneObject* p = m_owner.Parent();
    return p ? &p->GetTransform() : nullptr;
}

glm::mat4 Transform::LocalMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.f), m_localPosition);
    m *= glm::mat4_cast(m_localRotation);
    return glm::scale(m, m_localScale);
}

glm::mat4 Transform::LocalToWorld() const {
    glm::mat4 m = LocalMatrix();
    for (Transform* p = Parent(); p; p = p->Parent()) m = p->LocalMatrix() * m;
    return m;
}

glm::vec3 Transform::Position() const {
    Transform* p = Parent();
    return p ? p->TransformPoint(m_localPosition) : m_localPosition;
}

glm::quat Transform::Rotation() const {
    glm::quat q = m_localRotation;
    for (Transform* p = Parent(); p; p = p->Parent()) q = p->m_localRotation * q;
    return q;
}

// Multiplies the scales component by component and ignores the rotations between them, so it is
// only approximate under rotated, unevenly scaled parents.
glm::vec3 Transform::LossyScale() const {
    glm::vec3 s = m_localScale;
    for (Transform* p = Parent(); p; p = p->Parent()) s *= p->m_localScale;
    return s;
}

void Transform::SetPosition(const glm::vec3& world) {
    Transform* p = Parent();
    m_localPosition = p ? p->InverseTransformPoint(world) : world;
    Touch();
}

void Transform::SetRotation(const glm::quat& world) {
    Transform* p = Parent();
    // World rotation is parent * local, so the parent's inverse goes on the left.
    m_localRotation = glm::normalize(p ? glm::inverse(p->Rotation()) * world : world);
    Touch();
}

void Transform::Touch() {
    m_stamp = ++s_stamps;
    StampTree(m_stamp);
    if (m_watchFlag) *m_watchFlag = true;
}

void Transform::MarkTreeChanged() { StampTree(++s_stamps); }

// Stamps go up to the root, never down to children; a child learns of a parent's move through
// WorldChangeStamp, which looks up the chain.
void Transform::StampTree(std::uint64_t stamp) {
    for (Transform* t = this; t; t = t->Parent()) t->m_treeStamp = stamp;
}

std::uint64_t Transform::WorldChangeStamp() const {
    std::uint64_t stamp = m_stamp;
    for (const Transform* p = Parent(); p; p = p->Parent()) stamp = p->m_stamp > stamp ? p->m_stamp : stamp;
    return stamp;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(LocalToWorld() * glm::vec4(local, 1.f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(WorldToLocal() * glm::vec4(world, 1.f));
}

void Transform::Translate(const glm::vec3& delta, Space space) {
    // Self turns the delta by the rotation alone, so scale does not change the distance moved.
    glm::vec3 worldDelta = space == Space::Self ? TransformDirection(delta) : delta;
    SetPosition(Position() + worldDelta);
}

void Transform::Rotate(const glm::vec3& degrees, Space space) {
    glm::quat r = EulerToQuat(degrees);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::Self) {
        m_localRotation = glm::normalize(m_localRotation * r);
        Touch();
    } else
        SetRotation(r * Rotation());
}

void Transform::LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp) {
    glm::vec3 dir = worldTarget - Position();
    // A target at the object's own position gives no direction, so the rotation stays.
    if (glm::length(dir) < 1e-6f) return;
    dir = glm::normalize(dir);
    glm::vec3 up = worldUp;
    // An up vector along the line of sight would make the cross product below vanish; looking
    // straight up with the default up uses +Z instead.
    if (std::abs(glm::dot(dir, glm::normalize(up))) > 0.9999f) up = glm::vec3(0, 0, 1);
    // Left-handed look rotation: +Z towards the target.
    glm::vec3 right = glm::normalize(glm::cross(up, dir));
    glm::vec3 realUp = glm::cross(dir, right);
    glm::mat3 m(right, realUp, dir);
    SetRotation(glm::quat_cast(m));
}

}  // namespace engine
