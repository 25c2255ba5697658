#include "engine/Physics/WheelCollider.h"

#include "engine/Physics/Rigidbody.h"
#include "engine/SceneObject.h"

namespace engine {

void WheelCollider::OnEnable() {}
void WheelCollider::OnDisable() {}

void WheelCollider::GetWorldPose(glm::vec3& position, glm::quat& rotation) const {
    const Transform& t = GetTransform();
    position = t.TransformPoint(center) - t.Up() * suspensionDistance;
    rotation = t.Rotation();
}
bool WheelCollider::IsGrounded() const { return false; }
Rigidbody* WheelCollider::AttachedRigidbody() const { return GetSceneObject().GetComponentInParent<Rigidbody>(); }

}  // namespace engine
