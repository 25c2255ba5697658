// The contacts and triggers of a physics step: the collider pairs Bullet found touching are gathered after the
// step, compared with the pairs of the steps before, and the new ones delivered as OnCollisionEnter and
// OnTriggerEnter once every entry is back in its Transform.
#include "engine/Physics/PhysicsWorld.h"

#include <iterator>
#include <unordered_set>
#include <utility>

#include "engine/SceneObject.h"

namespace engine {

namespace {

// Contact points closer than this count as touching (Bullet keeps points up to 2 cm apart).
constexpr float kTouching = 0.01f;
// At most this many contact points per collision record.
constexpr size_t kMaxContacts = 8;

std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) {
    if (a > b) std::swap(a, b);
    return (std::uint64_t(a) << 32) | b;
}

}  // namespace

bool PhysicsWorld::Alive(const Collider* c) const {
    return c && c->m_world == this && c->m_actor && c->m_actor != &m_pendingMark && !BeingDestroyed(&c->GetSceneObject());
}

void PhysicsWorld::GatherEvents() {
    // The collider pairs with contact points, each with its manifold. A manifold holds one pair of collision
    // objects, so a pair of colliders is found in one manifold only (several pairs share one for compounds).
    m_touches.clear();
    const int count = dispatcher.getNumManifolds();
    lastManifolds = count;
    for (int m = 0; m < count; ++m) {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
        const int points = manifold->getNumContacts();
        if (points == 0) continue;
        auto* actor0 = static_cast<PhysicsActor*>(manifold->getBody0()->getUserPointer());
        auto* actor1 = static_cast<PhysicsActor*>(manifold->getBody1()->getUserPointer());
        if (!actor0 || !actor1) continue;
        const bool trigger = actor0->kind == PhysicsActor::Kind::Trigger || actor1->kind == PhysicsActor::Kind::Trigger;
        if (!trigger && (!manifold->getBody0()->hasContactResponse() || !manifold->getBody1()->hasContactResponse()))
            continue;
        const size_t first = m_touches.size();
        for (int j = 0; j < points; ++j) {
            const btManifoldPoint& pt = manifold->getContactPoint(j);
            Collider* c0 = actor0->PartAt(pt.m_index0);
            Collider* c1 = actor1->PartAt(pt.m_index1);
            if (!c0 || !c1) continue;
            const std::uint64_t key = PairKey(c0->m_physicsId, c1->m_physicsId);
            Touch* touch = nullptr;
            for (size_t t = first; t < m_touches.size() && !touch; ++t)
                if (m_touches[t].key == key) touch = &m_touches[t];
            if (!touch) {
                m_touches.push_back({key, c0, c1, actor0, actor1, false, manifold});
                touch = &m_touches.back();
            }
            touch->touching = touch->touching || pt.getDistance() <= (trigger ? 0.f : kTouching);
        }
    }
    // Begins: pairs touching for the first time since they came into contact range.
    m_events.clear();
    for (const Touch& touch : m_touches) {
        auto velocity = [](const PhysicsActor* a) {
            return a->kind == PhysicsActor::Kind::Body ? a->preVelocity : glm::vec3(0.f);
        };
        glm::vec3 relative = velocity(touch.actorA) - velocity(touch.actorB);
        auto [it, added] = m_pairs.try_emplace(touch.key);
        PairState& state = it->second;
        const glm::vec3 previous = added ? relative : state.lastRelativeVelocity;
        state.lastRelativeVelocity = relative;
        state.seen = m_step;
        if (!touch.touching || state.fired) continue;
        state.fired = true;
        Event e;
        e.a = touch.a;
        e.b = touch.b;
        e.actorA = touch.actorA;
        e.actorB = touch.actorB;
        e.trigger = touch.actorA->kind == PhysicsActor::Kind::Trigger || touch.actorB->kind == PhysicsActor::Kind::Trigger;
        // The speed they met at: within contact range Bullet may already have slowed them in the step before.
        e.relativeVelocity = glm::length(previous) > glm::length(relative) ? previous : relative;
        if (!e.trigger) {
            // Contact points seen from a (the manifold's first body): the normal points from b towards a.
            for (int j = 0; j < touch.manifold->getNumContacts() && e.contacts.size() < kMaxContacts; ++j) {
                const btManifoldPoint& pt = touch.manifold->getContactPoint(j);
                if (pt.getDistance() > kTouching || touch.actorA->PartAt(pt.m_index0) != touch.a ||
                    touch.actorB->PartAt(pt.m_index1) != touch.b)
                    continue;
                glm::vec3 point = (ToGlm(pt.getPositionWorldOnA()) + ToGlm(pt.getPositionWorldOnB())) * 0.5f;
                e.contacts.push_back({point, ToGlm(pt.m_normalWorldOnB), touch.a, touch.b, pt.getDistance()});
            }
        }
        m_events.push_back(std::move(e));
    }
    for (auto it = m_pairs.begin(); it != m_pairs.end();)
        it = it->second.seen == m_step ? std::next(it) : m_pairs.erase(it);
}

bool PhysicsWorld::Valid(const Event& e) const { return Alive(e.a) && Alive(e.b); }

void PhysicsWorld::SendCollision(SceneObject& o, const Collision& collision, const Event& e) {
    const auto& components = o.Components();
    const size_t count = components.size();
    for (size_t i = 0; i < count && i < components.size(); ++i) {
        if (!Valid(e)) return;
        Component* c = components[i].get();
        if (c->IsActiveAndEnabled()) c->OnCollisionEnter(collision);
    }
}

void PhysicsWorld::SendTrigger(SceneObject& o, Collider& other, const Event& e) {
    const auto& components = o.Components();
    const size_t count = components.size();
    for (size_t i = 0; i < count && i < components.size(); ++i) {
        if (!Valid(e)) return;
        Component* c = components[i].get();
        if (c->IsActiveAndEnabled()) c->OnTriggerEnter(other);
    }
}

void PhysicsWorld::Deliver() {
    if (m_events.empty()) return;
    auto events = std::move(m_events);
    m_events.clear();
    // The object owning the body, when the collider sits on a child of it.
    auto owner = [&](const Collider* c) -> SceneObject* {
        PhysicsActor* body = OwnerBody(&c->GetSceneObject());
        return body && body->object != &c->GetSceneObject() ? body->object : nullptr;
    };
    for (const Event& e : events) {
        if (!Valid(e)) continue;
        if (e.trigger) {
            SceneObject* ownerA = owner(e.a);
            SceneObject* ownerB = owner(e.b);
            SendTrigger(e.a->GetSceneObject(), *e.b, e);
            if (ownerA && Valid(e)) SendTrigger(*ownerA, *e.b, e);
            if (Valid(e)) SendTrigger(e.b->GetSceneObject(), *e.a, e);
            if (ownerB && Valid(e)) SendTrigger(*ownerB, *e.a, e);
            continue;
        }
        auto bodyOf = [](const PhysicsActor* a) { return a->kind == PhysicsActor::Kind::Body ? a->body : nullptr; };
        Collision forA;
        forA.collider = e.b;
        forA.gameObject = &e.b->GetSceneObject();
        forA.rigidbody = bodyOf(e.actorB);
        forA.relativeVelocity = e.relativeVelocity;
        forA.contacts = e.contacts;
        Collision forB;
        forB.collider = e.a;
        forB.gameObject = &e.a->GetSceneObject();
        forB.rigidbody = bodyOf(e.actorA);
        forB.relativeVelocity = -e.relativeVelocity;
        forB.contacts.reserve(e.contacts.size());
        for (const ContactPoint& p : e.contacts) forB.contacts.push_back({p.point, -p.normal, e.b, e.a, p.separation});
        SceneObject* ownerA = owner(e.a);
        SceneObject* ownerB = owner(e.b);
        SendCollision(e.a->GetSceneObject(), forA, e);
        if (ownerA && Valid(e)) SendCollision(*ownerA, forA, e);
        if (Valid(e)) SendCollision(e.b->GetSceneObject(), forB, e);
        if (ownerB && Valid(e)) SendCollision(*ownerB, forB, e);
    }
}

// ---- contacts of parked entries -----------------------------------------------------------------------------

void PhysicsWorld::RememberContacts(PhysicsActor& a) {
    // The contacts it is in are remembered, so that coming back into them is no new collision.
    a.parkedPairs.clear();
    std::unordered_set<std::uint32_t> ids;
    for (Collider* c : a.parts)
        if (c) ids.insert(c->m_physicsId);
    for (auto& [key, state] : m_pairs)
        if (state.fired && (ids.count(std::uint32_t(key >> 32)) || ids.count(std::uint32_t(key & 0xffffffffu))))
            a.parkedPairs.push_back(key);
}

void PhysicsWorld::RestoreContacts(PhysicsActor& a) {
    for (std::uint64_t key : a.parkedPairs) {
        PairState& state = m_pairs[key];
        state.fired = true;
        state.seen = m_step;
    }
    a.parkedPairs.clear();
}

}  // namespace engine
