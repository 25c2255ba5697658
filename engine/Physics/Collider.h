#pragma once
// Colliders give an object a shape in the physics world.
//
// A collider on an object with a Rigidbody, or under one, is part of that body (a collider on a child object is
// placed where the child is). A collider with no Rigidbody on its object or above it is static: roads, walls.
// A trigger (isTrigger) has no physical response; it reports what enters it (OnTriggerEnter on both sides).
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/Component.h"

namespace engine {

class Rigidbody;
struct PhysicsWorld;

class Collider : public Component {
public:
    bool isTrigger = false;
    glm::vec3 center{0.f};  // in the object's local space

    ~Collider() override;

    // The body this collider belongs to: a Rigidbody on its object or the nearest above it; null when static.
    Rigidbody* AttachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    Collider() = default;

private:
    friend struct PhysicsWorld;
    PhysicsWorld* m_world = nullptr;  // the world it is registered with
    void* m_actor = nullptr;          // the entry of that world that holds its shape (null while waiting)
    std::uint32_t m_physicsId = 0;    // unique per registration, for contact pair bookkeeping
};

// A box of `size` (local units, scaled by the object's scale) around `center`.
class BoxCollider : public Collider {
public:
    glm::vec3 size{1.f};
};

}  // namespace engine
