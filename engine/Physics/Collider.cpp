#include "engine/Physics/Collider.h"

#include "engine/Physics/Rigidbody.h"
#include "engine/SceneObject.h"

namespace engine {

Rigidbody* Collider::AttachedRigidbody() const { return GetSceneObject().GetComponentInParent<Rigidbody>(); }
void Collider::OnEnable() {}
void Collider::OnDisable() {}

}  // namespace engine
