/*
 * Ties a wheel to the physics world's vehicle and answers queries about it. Enabling hands the
 * wheel to the current world, and disabling or destroying it takes it out through m_world. The
 * queries look up the actor through that same pointer and use Bullet's wheel data only while
 * m_index fits the vehicle.
 */
#include "engine/Physics/WheelCollider.h"

#include "engine/Physics/BulletPhysics.h"
#include "engine/Physics/PhysicsWorld.h"
#include "engine/SceneObject.h"

namespace engine {

WheelCollider::~WheelCollider() {
    if (m_world) m_world->RemoveWheel(*this);
}

void WheelCollider::OnEnable() {
    // Without running physics nothing happens, and a wheel that already has a world is not added
    // again.
    if (BulletPhysics* p = BulletPhysics::Current(); p && !m_world) p->World().AddWheel(*this);
}

void WheelCollider::OnDisable() {
    if (m_world) m_world->RemoveWheel(*this);
}

void WheelCollider::GetWorldPose(glm::vec3& position, glm::quat& rotation) const {
    PhysicsActor* a = m_world ? m_world->ActorOf(*this) : nullptr;
    if (a && a->vehicle && m_index >= 0 && m_index < a->vehicle->getNumWheels()) {
        // False makes Bullet place the wheel from the chassis's current transform, not the motion
        // state's interpolated one.
        a->vehicle->updateWheelTransform(m_index, false);
        const btTransform& pose = a->vehicle->getWheelInfo(m_index).m_worldTransform;
        position = ToGlm(pose.getOrigin());
        rotation = glm::normalize(ToGlm(pose.getRotation()));
        return;
    }
    // Not on a vehicle (yet): the wheel hangs at full extension.
    const Transform& t = GetTransform();
    position = t.TransformPoint(center) - t.Up() * suspensionDistance;
    rotation = t.Rotation();
}

bool WheelCollider::IsGrounded() const {
    PhysicsActor* a = m_world ? m_world->ActorOf(*this) : nullptr;
    if (!a || !a->vehicle || m_index < 0 || m_index >= a->vehicle->getNumWheels()) return false;
    return a->vehicle->getWheelInfo(m_index).m_raycastInfo.m_isInContact;
}

Rigidbody* WheelCollider::AttachedRigidbody() const {
    // The nearest enabled body wins, starting at the wheel's own object; disabled ones are passed
    // over.
    for (const SceneObject* o = &GetSceneObject(); o; o = o->Parent())
        for (Rigidbody* rb : o->GetComponents<Rigidbody>())
            if (rb->Enabled()) return rb;
    return nullptr;
}

}  // namespace engine
