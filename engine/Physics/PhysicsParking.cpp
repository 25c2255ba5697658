#include "engine/Physics/PhysicsParking.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "engine/Physics/PhysicsWorld.h"
#include "engine/SceneObject.h"

namespace engine {

namespace {

// The margin kept around bodies still simulated far behind, and the hysteresis before parked entries come back.
constexpr float kBodyMargin = 10.f;
constexpr float kComeBack = 5.f;
constexpr float kFasterBy = 1.f;
// Steps between looks at the focus and the fallback while the focus is not what parking measures against.
constexpr std::uint64_t kLookEvery = 50;

SceneObject* Usable(SceneObject* o) {
    return o && o->IsLive() && o->ActiveInHierarchy() && !BeingDestroyed(o) ? o : nullptr;
}

void MoveTo(std::vector<std::unique_ptr<PhysicsActor>>& from, std::vector<std::unique_ptr<PhysicsActor>>& to,
            PhysicsActor& a) {
    size_t slot = size_t(a.slot);
    std::unique_ptr<PhysicsActor> owned = std::move(from[slot]);
    if (slot + 1 != from.size()) {
        from[slot] = std::move(from.back());
        from[slot]->slot = int(slot);
    }
    from.pop_back();
    a.slot = int(to.size());
    to.push_back(std::move(owned));
}

}  // namespace

void PhysicsParking::SetFocus(SceneObject* focus) {
    m_focus = focus;
    // A focus measured against that is no longer the focus is looked past at the next look; a focus given ends a
    // freeze there too.
    if (m_referenceIsFocus && m_reference.Get() != focus) m_referenceIsFocus = false;
    m_thawAtLook = true;
}

bool PhysicsParking::SetAxis(const glm::vec3& axis) {
    const float length = glm::length(axis);
    if (!std::isfinite(length) || !(length > 1e-6f)) return false;
    const glm::vec3 unit = axis / length;
    if (unit == m_axis) return true;
    m_axis = unit;
    // What was measured along the old axis no longer holds: the parked entries are looked through again at the next
    // step, and the reference's speed is measured afresh.
    m_parkedBodyMax = m_parkedStaticMax = std::numeric_limits<float>::max();
    m_sampleTime = -1;
    return true;
}

void PhysicsParking::Update(std::uint64_t step, double time) {
    UpdateReference(step, time);
    UpdateLists();
}

void PhysicsParking::UpdateReference(std::uint64_t step, double time) {
    if (sleepDistance <= 0.f) return;
    if ((!m_reference || !m_referenceIsFocus) && step >= m_nextLook) {
        m_nextLook = step + kLookEvery;
        if (SceneObject* focus = Usable(m_focus.Get())) {
            m_reference = focus;
            m_referenceIsFocus = true;
            m_frozen = false;
        } else if (m_frozen && !m_thawAtLook) {
            // Frozen where the focus went: nothing but a focus ends it.
        } else if (!m_reference || m_reference != m_fallback) {
            m_reference = Usable(m_fallback.Get());
            m_referenceIsFocus = false;
            m_frozen = false;
        }
        m_thawAtLook = false;
        m_sampleTime = -1;
    }
    SceneObject* ref = m_reference.Get();
    if (!ref || BeingDestroyed(ref) || !ref->ActiveInHierarchy()) {
        // The focus gone (the player's car wrecked): parking stays as it was where it was last measured, rather
        // than bringing everything parked back at once.
        if (ref) m_frozen = true;
        m_reference = nullptr;
        m_referenceIsFocus = false;
        return;
    }
    m_referenceAt = Along(ToBt(ref->GetTransform().Position()));
    Rigidbody* rb = ref->GetComponent<Rigidbody>();
    if (PhysicsActor* a = rb ? m_world.ActorIn(*rb) : nullptr; a && a->rigid) {
        m_referenceSpeed = Along(a->rigid->getLinearVelocity());
        return;
    }
    // Without a body of its own the reference's speed is measured over a tenth of a second.
    if (m_sampleTime < 0) {
        m_sampleTime = time;
        m_sampleAt = m_referenceAt;
    } else if (time - m_sampleTime >= 0.1) {
        m_referenceSpeed = float((m_referenceAt - m_sampleAt) / (time - m_sampleTime));
        m_sampleTime = time;
        m_sampleAt = m_referenceAt;
    }
}

float PhysicsParking::Speed(const PhysicsActor& a) const { return a.rigid ? Along(a.rigid->getLinearVelocity()) : 0.f; }

float PhysicsParking::AabbMin(const PhysicsActor& a) const {
    if (!a.collisionObject) return -std::numeric_limits<float>::max();
    btVector3 lo, hi;
    if (const btBroadphaseProxy* proxy = a.collisionObject->getBroadphaseHandle()) {
        lo = proxy->m_aabbMin;
        hi = proxy->m_aabbMax;
    } else {
        a.collisionObject->getCollisionShape()->getAabb(a.collisionObject->getWorldTransform(), lo, hi);
    }
    return (m_axis.x < 0.f ? m_axis.x * hi.x() : m_axis.x * lo.x()) +
           (m_axis.y < 0.f ? m_axis.y * hi.y() : m_axis.y * lo.y()) +
           (m_axis.z < 0.f ? m_axis.z * hi.z() : m_axis.z * lo.z());
}

float PhysicsParking::AabbMax(const PhysicsActor& a) const {
    if (!a.collisionObject) return std::numeric_limits<float>::max();
    btVector3 lo, hi;
    if (const btBroadphaseProxy* proxy = a.collisionObject->getBroadphaseHandle()) {
        lo = proxy->m_aabbMin;
        hi = proxy->m_aabbMax;
    } else {
        a.collisionObject->getCollisionShape()->getAabb(a.collisionObject->getWorldTransform(), lo, hi);
    }
    return (m_axis.x < 0.f ? m_axis.x * lo.x() : m_axis.x * hi.x()) +
           (m_axis.y < 0.f ? m_axis.y * lo.y() : m_axis.y * hi.y()) +
           (m_axis.z < 0.f ? m_axis.z * lo.z() : m_axis.z * hi.z());
}

void PhysicsParking::Park(PhysicsActor& a) {
    m_world.RememberContacts(a);
    if (a.kind == PhysicsActor::Kind::Body) {
        m_parkedBodyMax = std::max(m_parkedBodyMax, AabbMax(a));
        m_parkedBodyMaxSpeed = std::max(m_parkedBodyMaxSpeed, Speed(a));
    } else {
        m_parkedStaticMax = std::max(m_parkedStaticMax, AabbMax(a));
    }
    m_world.RemoveFromWorld(a);
    a.parked = true;
    MoveTo(m_world.active, m_world.parked, a);
    // Its pose and those above it are watched: a move brings it back (CheckMoved).
    for (SceneObject* o = a.object; o; o = o->Parent()) {
        o->GetTransform().Watch(m_watchedChanged);
        a.watched.emplace_back(o);
    }
    // A parked body's tree gets no per-frame calls either: nothing there can act on the body until it is back.
    if (a.kind == PhysicsActor::Kind::Body) m_world.engine.Updates().Hold(*a.object);
}

void PhysicsParking::Unwatch(PhysicsActor& a) {
    for (auto& o : a.watched)
        if (o) o->GetTransform().Unwatch();
    a.watched.clear();
}

void PhysicsParking::Unpark(PhysicsActor& a) {
    a.parked = false;
    Unwatch(a);
    if (a.kind == PhysicsActor::Kind::Body) m_world.engine.Updates().Release(*a.object);
    MoveTo(m_world.parked, m_world.active, a);
    m_world.AddToWorld(a);
    if (a.rigid && !a.kinematic && !a.vehicle) a.rigid->activate();
    m_world.RestoreContacts(a);
}

void PhysicsParking::UpdateLists() {
    auto& active = m_world.active;
    auto& parked = m_world.parked;
    if (sleepDistance <= 0.f || (!m_reference && !m_frozen)) {
        // Nothing to measure against: everything takes part.
        m_frozen = false;
        while (!parked.empty()) Unpark(*parked.back());
        return;
    }
    if (m_frozen) {
        CheckMoved();
        return;
    }
    constexpr float kNone = -std::numeric_limits<float>::max();
    const float limit = m_referenceAt - sleepDistance;
    // Parked bodies come back once the reference is near them again, or slower than they were going. The largest
    // values among them tell whether any can, so the parked ones are only looked through when one does.
    if (m_parkedBodyMax > limit + kComeBack || m_parkedBodyMaxSpeed > m_referenceSpeed + kFasterBy) {
        m_parkedBodyMax = m_parkedBodyMaxSpeed = kNone;
        for (size_t i = parked.size(); i-- > 0;) {
            if (i >= parked.size() || parked[i]->kind != PhysicsActor::Kind::Body) continue;
            PhysicsActor& a = *parked[i];
            float at = AabbMax(a), speed = Speed(a);
            if (at > limit + kComeBack || speed > m_referenceSpeed + kFasterBy) {
                Unpark(a);
            } else {
                m_parkedBodyMax = std::max(m_parkedBodyMax, at);
                m_parkedBodyMaxSpeed = std::max(m_parkedBodyMaxSpeed, speed);
            }
        }
    }
    // Bodies falling further behind leave.
    float zone = limit;
    for (size_t i = active.size(); i-- > 0;) {
        if (i >= active.size()) continue;
        PhysicsActor& a = *active[i];
        if (a.kind != PhysicsActor::Kind::Body || !a.rigid || a.dirty) continue;
        if (AabbMax(a) < limit && Speed(a) <= m_referenceSpeed) {
            Park(a);
            continue;
        }
        zone = std::min(zone, AabbMin(a) - kBodyMargin);
    }
    // Static colliders and triggers behind every body still simulated leave; those the zone reaches again return.
    for (size_t i = active.size(); i-- > 0;) {
        if (i >= active.size()) continue;
        PhysicsActor& a = *active[i];
        if (a.kind == PhysicsActor::Kind::Body || !a.collisionObject || a.dirty) continue;
        if (AabbMax(a) < zone) Park(a);
    }
    if (m_parkedStaticMax > zone + kComeBack) {
        m_parkedStaticMax = kNone;
        for (size_t i = parked.size(); i-- > 0;) {
            if (i >= parked.size() || parked[i]->kind == PhysicsActor::Kind::Body) continue;
            PhysicsActor& a = *parked[i];
            float at = AabbMax(a);
            if (at > zone + kComeBack)
                Unpark(a);
            else
                m_parkedStaticMax = std::max(m_parkedStaticMax, at);
        }
    }
    CheckMoved();
}

void PhysicsParking::CheckMoved() {
    // Parked entries whose Transform (or one above it) a component has moved come back; they are only looked
    // through when a watched Transform has changed since the last look.
    if (!m_watchedChanged) return;
    m_watchedChanged = false;
    auto& parked = m_world.parked;
    for (size_t i = parked.size(); i-- > 0;) {
        if (i >= parked.size()) continue;
        PhysicsActor& a = *parked[i];
        if (a.object->GetTransform().WorldChangeStamp() != a.stamp) Unpark(a);
    }
}

}  // namespace engine
