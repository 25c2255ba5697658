/*
 * Registers a collider with the current physics world when enabled, and takes it out of the world
 * it joined when disabled or destroyed.
 */
#include "engine/Physics/Collider.h"

#include "engine/Physics/BulletPhysics.h"
#include "engine/Physics/PhysicsWorld.h"
#include "engine/SceneObject.h"

namespace engine {

Collider::~Collider() {
    if (m_world) m_world->RemoveCollider(*this);
}

// A disabled Rigidbody is passed over and the search goes on upwards.
Rigidbody* Collider::AttachedRigidbody() const {
    for (const SceneObject* o = &GetSceneObject(); o; o = o->Parent())
        for (Rigidbody* rb : o->GetComponents<Rigidbody>())
            if (rb->Enabled()) return rb;
    return nullptr;
}

void Collider::OnEnable() {
    if (BulletPhysics* p = BulletPhysics::Current(); p && !m_world) p->World().AddCollider(*this);
}

void Collider::OnDisable() {
    if (m_world) m_world->RemoveCollider(*this);
}

}  // namespace engine
