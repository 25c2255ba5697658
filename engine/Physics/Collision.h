#pragma once
// What the physics world tells components: collisions that began, with their contact points, and ray hits.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/SceneObject.h"

namespace engine {

class Collider;
class Rigidbody;

// How a force given to a Rigidbody is applied: a force (newtons, over one fixed step), an acceleration (the same
// without the mass), an impulse (newton-seconds, at once) or a velocity change (the same without the mass).
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

struct ContactPoint {
    glm::vec3 point{0.f};   // world position, midway between the two surfaces
    glm::vec3 normal{0.f};  // world direction from the other collider towards this one
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
    float separation = 0.f;  // negative while the surfaces overlap
};

// A collision seen from one side: everything names the other side.
struct Collision {
    Collider* collider = nullptr;      // the other collider
    SceneObject* gameObject = nullptr; // the other collider's object
    Rigidbody* rigidbody = nullptr;    // the other side's body, or null for a static collider
    glm::vec3 relativeVelocity{0.f};   // velocity of this side relative to the other, as they met
    std::vector<ContactPoint> contacts;

    // The other collider's object's tag ("" when there is none).
    const std::string& Tag() const {
        static const std::string none;
        return gameObject ? gameObject->Tag() : none;
    }
    bool CompareTag(std::string_view tag) const { return Tag() == tag; }
};

struct RaycastHit {
    glm::vec3 point{0.f};
    glm::vec3 normal{0.f};
    float distance = 0.f;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    SceneObject* gameObject = nullptr;  // the collider's object
};

}  // namespace engine
