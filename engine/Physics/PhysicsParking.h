#pragma once
// Parking in the physics world (engine/Physics/*.cpp only: it sees Bullet). Far behind the focus along the road
// (beyond the sleep distance, measured along the axis), bodies that fall further behind, and static colliders and
// triggers behind every body still simulated, leave the Bullet world, so an endless road costs the same per step
// however long it gets. They keep their pose, velocity and contacts, and come back when the focus comes within
// 5 units of the distance again or slows below a parked body's speed, or at the next step after their Transform
// (or one above it) is moved. A parked body's tree gets no per-frame calls meanwhile (UpdateLists.h).
//
// What parking measures against is handed over from outside: the focus, and a fallback for while there is no
// focus to measure against; with neither, nothing is parked. Once the focus is measured against it stays so
// until it goes or another focus is given; otherwise the world looks again every 50 steps (a second of game
// time), and only then takes up a focus or fallback it was given. What is measured against going by itself
// (destroyed, or deactivated: the player's car wrecked) freezes parking where it was last measured: what is
// parked stays so and nothing more is parked — only an entry whose Transform is moved comes back — until a look
// finds the focus usable again, or one after a focus or fallback was given (even none) starts afresh. The axis
// is the road's direction, (0, 0, 1) to start with; when it changes, the parked entries are measured again along
// the new one.
#include <cstddef>
#include <cstdint>

#include <LinearMath/btVector3.h>
#include <glm/glm.hpp>

#include "engine/Object.h"

namespace engine {

class SceneObject;
struct PhysicsActor;
struct PhysicsWorld;

class PhysicsParking {
public:
    explicit PhysicsParking(PhysicsWorld& world) : m_world(world) {}
    // A parked entry that goes (its component left the world) stops watching the Transforms it watched.
    void Forget(PhysicsActor& a) { Unwatch(a); }

    float sleepDistance = 60.f;  // how far behind the focus; 0 or less parks nothing

    void SetFocus(SceneObject* focus);
    SceneObject* Focus() const { return m_focus.Get(); }
    void SetFallback(SceneObject* fallback) {
        m_fallback = fallback;
        m_thawAtLook = true;
    }
    SceneObject* Fallback() const { return m_fallback.Get(); }
    // Normalised; false (the axis stays) for a direction without length or not finite.
    bool SetAxis(const glm::vec3& axis);
    const glm::vec3& Axis() const { return m_axis; }

    // Once per step, before the entries are stepped: measures the focus, then parks and brings back.
    void Update(std::uint64_t step, double time);

private:
    void UpdateReference(std::uint64_t step, double time);
    void UpdateLists();
    void CheckMoved();
    void Unwatch(PhysicsActor& a);
    void Park(PhysicsActor& a);
    void Unpark(PhysicsActor& a);
    float Along(const btVector3& v) const { return m_axis.x * v.x() + m_axis.y * v.y() + m_axis.z * v.z(); }
    float Speed(const PhysicsActor& a) const;  // along the axis
    float AabbMin(const PhysicsActor& a) const;  // the nearest its bounds come along the axis
    float AabbMax(const PhysicsActor& a) const;  // the furthest

    PhysicsWorld& m_world;
    bool m_watchedChanged = false;  // raised by a move of a Transform the parked entries watch
    Ref<SceneObject> m_focus, m_fallback;
    glm::vec3 m_axis{0.f, 0.f, 1.f};

    Ref<SceneObject> m_reference;  // the focus, the fallback or nothing
    bool m_referenceIsFocus = false;
    bool m_frozen = false;       // the focus went: the lists stay as they were
    bool m_thawAtLook = false;   // a focus or fallback was given since the last look
    std::uint64_t m_nextLook = 0;
    float m_referenceAt = 0.f, m_referenceSpeed = 0.f;  // along the axis
    double m_sampleTime = -1;
    float m_sampleAt = 0.f;
    float m_parkedBodyMax = -3.4e38f, m_parkedBodyMaxSpeed = -3.4e38f, m_parkedStaticMax = -3.4e38f;
};

}  // namespace engine
