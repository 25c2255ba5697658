/*
 * Keeps a Bullet world in line with the engine's colliders, rigidbodies and wheels. New components
 * are queued; ProcessPending gives each collider to the nearest body above it or to an entry of
 * its own, then builds the entries marked dirty. Step pushes Transforms, settings and forces into
 * Bullet, simulates once, writes the poses back and then deals with events. An entry lives in the
 * active or the parked list at the index in its slot, and components point back to it through
 * m_actor, which may instead hold the pending mark.
 */
#include "engine/Physics/PhysicsWorld.h"

#include <algorithm>

#include "engine/SceneObject.h"

namespace engine {

namespace {

// Collision groups: what meets what. Dynamic bodies meet everything; kinematic bodies meet dynamic bodies and
// triggers; static colliders meet dynamic bodies; triggers meet dynamic and kinematic bodies.
constexpr int kGroupDynamic = btBroadphaseProxy::DefaultFilter;
constexpr int kGroupStatic = btBroadphaseProxy::StaticFilter;
constexpr int kGroupKinematic = btBroadphaseProxy::KinematicFilter;
constexpr int kGroupTrigger = btBroadphaseProxy::SensorTrigger;
// Bullet pairs two objects only when each one's mask contains the other's group, so a change to
// one mask needs the matching change in the other. Static and kinematic leave each other out on
// both sides.
constexpr int kMaskDynamic = kGroupDynamic | kGroupStatic | kGroupKinematic | kGroupTrigger;
constexpr int kMaskKinematic = kGroupDynamic | kGroupTrigger;
constexpr int kMaskStatic = kGroupDynamic;
constexpr int kMaskTrigger = kGroupDynamic | kGroupKinematic;

}  // namespace

// Looks at the object and everything above it, since a tree goes with its root. Null gives false.
bool BeingDestroyed(const SceneObject* o) {
    for (; o; o = o->Parent())
        if (o->IsDestroying()) return true;
    return false;
}

// ---- set-up -------------------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Engine& e) : engine(e) {
    world.setGravity(ToBt(gravity));
    // Only what moves gets its bounds updated each step; static entries are updated when they are moved.
    world.setForceUpdateAllAabbs(false);
}

// Components still registered are cut loose first, so that none keeps a pointer into a world that
// is gone.
PhysicsWorld::~PhysicsWorld() {
    for (Component* c : m_registered) {
        if (auto* col = dynamic_cast<Collider*>(c)) {
            col->m_world = nullptr;
            col->m_actor = nullptr;
        } else if (auto* rb = dynamic_cast<Rigidbody*>(c)) {
            rb->m_world = nullptr;
            rb->m_actor = nullptr;
        } else if (auto* w = dynamic_cast<WheelCollider*>(c)) {
            w->m_world = nullptr;
            w->m_actor = nullptr;
            w->m_index = -1;
        }
    }
    // What stays parked lets go of its tree and of the Transforms it watches (with this world's flag).
    for (auto& a : parked) {
        parking.Forget(*a);
        if (a->kind == PhysicsActor::Kind::Body) engine.Updates().Release(*a->object);
    }
    // Bullet holds plain pointers to the collision objects, so they have to leave its world before
    // the entries that own them are freed.
    for (auto* list : {&active, &parked})
        for (auto& a : *list) RemoveFromWorld(*a);
    active.clear();
    parked.clear();
}

// Picks up components that were live before they could register. The m_world test skips those that
// already belong to a world, so nothing is registered twice.
void PhysicsWorld::RegisterLiveComponents() {
    engine.ForEachLiveObject([&](SceneObject& o) {
        if (!o.ActiveInHierarchy()) return;
        for (auto& c : o.Components()) {
            if (!c->IsActiveAndEnabled()) continue;
            if (auto* col = dynamic_cast<Collider*>(c.get()); col && !col->m_world) AddCollider(*col);
            if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && !rb->m_world) AddBody(*rb);
            if (auto* w = dynamic_cast<WheelCollider*>(c.get()); w && !w->m_world) AddWheel(*w);
        }
    });
}

// ---- registration -------------------------------------------------------------------------------------------

PhysicsActor* PhysicsWorld::NewActor(PhysicsActor::Kind kind, SceneObject* object) {
    auto owned = std::make_unique<PhysicsActor>();
    PhysicsActor* a = owned.get();
    a->kind = kind;
    a->object = object;
    // The slot must match the entry's index in its list, as DeleteActor finds the entry by it.
    a->slot = int(active.size());
    active.push_back(std::move(owned));
    return a;
}

void PhysicsWorld::DeleteActor(PhysicsActor* a) {
    RemoveFromWorld(*a);
    if (a->parked) {
        parking.Forget(*a);
        if (a->kind == PhysicsActor::Kind::Body) engine.Updates().Release(*a->object);
    }
    // The dirty list holds plain pointers; one left there would be built after the entry is freed.
    std::erase(m_dirty, a);
    auto& list = a->parked ? parked : active;
    size_t slot = size_t(a->slot);
    // The last entry fills the gap, so removal costs the same for a list of any length. Deleting
    // slot 1 of 4 moves entry 3 to slot 1 and updates its number; the order of the list is not
    // kept.
    if (slot + 1 != list.size()) {
        std::swap(list[slot], list.back());
        list[slot]->slot = int(slot);
    }
    list.pop_back();  // frees a
}

PhysicsActor* PhysicsWorld::OwnerBody(SceneObject* o) const {
    // The search starts at the object itself, so a body on the same object comes before one
    // further up. Bodies without an entry in this world are passed over.
    for (; o; o = o->Parent())
        for (auto& c : o->Components())
            if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb->m_world == this && rb->m_actor)
                return static_cast<PhysicsActor*>(rb->m_actor);
    return nullptr;
}

void PhysicsWorld::QueueCollider(Collider& c) {
    // The mark's address stands for "waiting". It is no PhysicsActor, so code must compare m_actor
    // with it before casting.
    c.m_actor = &m_pendingMark;
    m_pendingColliders.emplace_back(&c);
}

void PhysicsWorld::QueueWheel(WheelCollider& w) {
    w.m_actor = &m_pendingMark;
    w.m_index = -1;
    m_pendingWheels.emplace_back(&w);
}

void PhysicsWorld::MarkDirty(Rigidbody& rb) {
    // The dirty flag keeps an entry from being listed twice, however many changes come before the
    // next build.
    if (auto* a = ActorOf(rb); a && !a->dirty) {
        a->dirty = true;
        m_dirty.push_back(a);
    }
}

void PhysicsWorld::AddCollider(Collider& c) {
    c.m_world = this;
    c.m_physicsId = ++m_nextColliderId;
    m_registered.insert(&c);
    QueueCollider(c);
}

// Takes the collider out of whatever entry holds it; its Bullet shape goes with the entry's next build.
void PhysicsWorld::DetachCollider(Collider& c) {
    void* held = c.m_actor;
    c.m_actor = nullptr;
    if (!held || held == &m_pendingMark) return;
    auto* a = static_cast<PhysicsActor*>(held);
    if (a->kind == PhysicsActor::Kind::Body) {
        // The place is emptied, not erased, so code that walks a body's parts must expect null
        // there.
        for (auto& p : a->parts)
            if (p == &c) p = nullptr;
        if (!a->dirty) {
            a->dirty = true;
            m_dirty.push_back(a);
        }
    } else {
        // A static or trigger entry holds a single collider and has no use without it.
        DeleteActor(a);
    }
}

// A reference still in the pending queue may stay: ProcessPending passes over it once m_world and
// m_actor are cleared.
void PhysicsWorld::RemoveCollider(Collider& c) {
    if (c.m_world != this) return;
    DetachCollider(c);
    c.m_world = nullptr;
    m_registered.erase(&c);
}

void PhysicsWorld::AddBody(Rigidbody& rb) {
    rb.m_world = this;
    m_registered.insert(&rb);
    PhysicsActor* a = NewActor(PhysicsActor::Kind::Body, &rb.GetSceneObject());
    a->body = &rb;
    rb.m_actor = a;
    // Parked or not on its own, whatever happens to a body above it.
    engine.Updates().SetHoldRoot(rb.GetSceneObject(), true);
    m_dirty.push_back(a);
    // Colliders and wheels below now belong to this body unless a nearer one holds them.
    std::vector<SceneObject*> stack{&rb.GetSceneObject()};
    // The walk goes through nearer bodies too. Their colliders are queued as well, and OwnerBody
    // hands them back to the nearer body. Triggers are left alone because they don't join bodies.
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        for (auto& comp : o->Components()) {
            if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->m_world == this && !c->isTrigger &&
                                                               c->m_actor != &m_pendingMark && c->m_actor != a) {
                DetachCollider(*c);
                QueueCollider(*c);
            } else if (auto* w = dynamic_cast<WheelCollider*>(comp.get()); w && w->m_world == this &&
                                                                           w->m_actor != &m_pendingMark) {
                DetachWheel(*w);
                QueueWheel(*w);
            }
        }
        for (auto& child : o->Children()) stack.push_back(child.get());
    }
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
    if (rb.m_world != this) return;
    auto* a = ActorOf(rb);
    if (a) {
        // The velocities are kept in the component, as Bullet's body goes with the entry.
        if (a->rigid) {
            rb.m_velocity = ToGlm(a->rigid->getLinearVelocity());
            rb.m_angularVelocity = ToGlm(a->rigid->getAngularVelocity());
        }
        // Its colliders and wheels find their new place at the next step (static, or an outer body).
        for (Collider* c : a->parts)
            if (c) QueueCollider(*c);
        // DetachWheel won't do here: it erases from the list being walked and would mark an entry
        // that is about to go.
        for (WheelCollider* w : a->wheels) QueueWheel(*w);
        a->parts.clear();
        a->wheels.clear();
        DeleteActor(a);
    }
    rb.m_actor = nullptr;
    rb.m_world = nullptr;
    m_registered.erase(&rb);
    // The object stays a hold root while another Rigidbody on it is registered with this world.
    bool another = false;
    for (auto& c : rb.GetSceneObject().Components())
        if (auto* other = dynamic_cast<Rigidbody*>(c.get()); other && other != &rb && other->m_world == this) another = true;
    engine.Updates().SetHoldRoot(rb.GetSceneObject(), another);
}

void PhysicsWorld::AddWheel(WheelCollider& w) {
    w.m_world = this;
    m_registered.insert(&w);
    QueueWheel(w);
}

// Unlike a collider, a wheel is erased from its body's list outright. With its index at -1,
// PreStep won't take it for a wheel of the vehicle.
void PhysicsWorld::DetachWheel(WheelCollider& w) {
    void* held = w.m_actor;
    w.m_actor = nullptr;
    w.m_index = -1;
    if (!held || held == &m_pendingMark) return;
    auto* a = static_cast<PhysicsActor*>(held);
    std::erase(a->wheels, &w);
    if (!a->dirty) {
        a->dirty = true;
        m_dirty.push_back(a);
    }
}

void PhysicsWorld::RemoveWheel(WheelCollider& w) {
    if (w.m_world != this) return;
    DetachWheel(w);
    w.m_world = nullptr;
    m_registered.erase(&w);
}

// Settles colliders, then wheels, then builds, so an entry that gains several parts is built once
// with all of them. Each queue is moved out before it is walked, so anything queued meanwhile
// waits in a fresh one.
void PhysicsWorld::ProcessPending() {
    if (!m_pendingColliders.empty()) {
        auto pending = std::move(m_pendingColliders);
        m_pendingColliders.clear();
        for (auto& ref : pending) {
            Collider* c = ref.Get();
            // Passes over colliders that are gone, were removed, or were queued twice: the first
            // reference replaces the mark with an entry, so the second no longer matches.
            if (!c || c->m_world != this || c->m_actor != &m_pendingMark) continue;
            PhysicsActor* owner = c->isTrigger ? nullptr : OwnerBody(&c->GetSceneObject());
            if (owner) {
                owner->parts.push_back(c);
                c->m_actor = owner;
                if (!owner->dirty) {
                    owner->dirty = true;
                    m_dirty.push_back(owner);
                }
            } else {
                PhysicsActor* a = NewActor(c->isTrigger ? PhysicsActor::Kind::Trigger : PhysicsActor::Kind::Static,
                                           &c->GetSceneObject());
                a->parts.push_back(c);
                c->m_actor = a;
                m_dirty.push_back(a);
            }
        }
    }
    if (!m_pendingWheels.empty()) {
        auto pending = std::move(m_pendingWheels);
        m_pendingWheels.clear();
        for (auto& ref : pending) {
            WheelCollider* w = ref.Get();
            if (!w || w->m_world != this || w->m_actor != &m_pendingMark) continue;
            // With the mark cleared, a wheel left without a body can be queued again by AddBody.
            w->m_actor = nullptr;
            PhysicsActor* owner = OwnerBody(&w->GetSceneObject());
            if (!owner) continue;  // a wheel without a body does nothing until one appears above it
            owner->wheels.push_back(w);
            w->m_actor = owner;
            if (!owner->dirty) {
                owner->dirty = true;
                m_dirty.push_back(owner);
            }
        }
    }
    if (!m_dirty.empty()) {
        auto dirty = std::move(m_dirty);
        m_dirty.clear();
        for (PhysicsActor* a : dirty) Build(*a);
    }
}

// ---- in and out of the Bullet world ------------------------------------------------------------------------

void PhysicsWorld::AddToWorld(PhysicsActor& a) {
    // Does nothing for an entry already in the world or one with no collision object, so callers
    // needn't check.
    if (a.inWorld || !a.collisionObject) return;
    switch (a.kind) {
        case PhysicsActor::Kind::Body:
            world.addRigidBody(a.rigid, a.kinematic ? kGroupKinematic : kGroupDynamic,
                               a.kinematic ? kMaskKinematic : kMaskDynamic);
            break;
        case PhysicsActor::Kind::Static:
            world.addCollisionObject(a.collisionObject.get(), kGroupStatic, kMaskStatic);
            // Bullet refreshes the bounds of active objects only, as the constructor asked, so a
            // sleeping collider costs nothing there while it stays put.
            a.collisionObject->setActivationState(ISLAND_SLEEPING);
            break;
        case PhysicsActor::Kind::Trigger:
            world.addCollisionObject(a.collisionObject.get(), kGroupTrigger, kMaskTrigger);
            a.collisionObject->setActivationState(ISLAND_SLEEPING);
            break;
    }
    // Sleeping objects won't get their bounds from the step, so they are set once here.
    world.updateSingleAabb(a.collisionObject.get());
    a.inWorld = true;
}

void PhysicsWorld::RemoveFromWorld(PhysicsActor& a) {
    if (!a.inWorld) return;
    // A rigid body must leave by its own call, which also takes it off Bullet's list of bodies to
    // simulate.
    if (a.rigid)
        world.removeRigidBody(a.rigid);
    else
        world.removeCollisionObject(a.collisionObject.get());
    a.inWorld = false;
}

// ---- stepping -----------------------------------------------------------------------------------------------

// A Transform changed by a component since the last step: the entry jumps there, keeping its velocity.
void PhysicsWorld::SyncFromTransform(PhysicsActor& a) {
    const Transform& t = a.object->GetTransform();
    // Recorded before the early returns, so that one change is not taken up again at the next
    // step.
    a.stamp = t.WorldChangeStamp();
    // Moving the collision object cannot change its size, so a new scale means a rebuild.
    if (t.LossyScale() != a.builtScale) {
        a.dirty = true;
        Build(a);
        return;
    }
    if (!a.collisionObject) return;
    btTransform pose;
    if (a.kind == PhysicsActor::Kind::Body) {
        // Bullet's body sits at the object's position plus the rotated offset: with an offset of
        // (0, 1, 0), an unrotated object at (2, 0, 0) has its body at (2, 1, 0). WriteBack takes
        // the same offset off again.
        pose = btTransform(ToBt(t.Rotation()), ToBt(t.Position() + t.Rotation() * a.frameOffset));
    } else {
        pose = btTransform(ToBt(t.Rotation()), ToBt(t.TransformPoint(a.built.empty() ? glm::vec3(0.f) : a.built[0].center)));
    }
    a.collisionObject->setWorldTransform(pose);
    if (a.rigid) {
        // A kinematic body keeps its previous pose as the start of this step's motion, which gives its velocity.
        if (!a.kinematic) a.rigid->setInterpolationWorldTransform(pose);
        // A sleeping body would otherwise hang at its new place without being simulated.
        a.rigid->activate();
    }
    if (a.inWorld) world.updateSingleAabb(a.collisionObject.get());
}

// Takes up changed colliders first, then a moved Transform, and only then the body's settings,
// move targets, forces and wheels, so that these act on the rebuilt and moved body.
void PhysicsWorld::PreStep(PhysicsActor& a, float dt) {
    if (CollidersChanged(a)) {
        if (a.kind == PhysicsActor::Kind::Body) {
            for (auto& c : a.parts)
                if (c && c->isTrigger) {  // became a trigger: it leaves the body
                    Collider* moved = c;
                    c = nullptr;
                    QueueCollider(*moved);
                }
            a.dirty = true;
            Build(a);
        } else {
            Collider* c = a.parts.empty() ? nullptr : a.parts[0];
            if (c && c->isTrigger != (a.kind == PhysicsActor::Kind::Trigger)) {
                // Static and trigger entries swap kinds by leaving and coming back.
                a.parts.clear();
                // Step deletes the emptied entry and runs ProcessPending again before simulating,
                // so the collider gets its new entry within the same step.
                QueueCollider(*c);
                return;  // the entry stays empty until it is deleted below
            }
            a.dirty = true;
            Build(a);
        }
    }
    // WriteBack stores the stamp after its own writes, so a difference here means something else
    // moved the object.
    if (a.object->GetTransform().WorldChangeStamp() != a.stamp) {
        // A static collider moved under a body (a new parent) becomes part of it.
        if (a.kind == PhysicsActor::Kind::Static && !a.parts.empty() && OwnerBody(a.object)) {
            Collider* c = a.parts[0];
            a.parts.clear();
            QueueCollider(*c);
            return;  // the emptied entry is deleted after this pass
        }
        SyncFromTransform(a);
    }
    if (a.kind != PhysicsActor::Kind::Body || !a.rigid) return;
    Rigidbody& rb = *a.body;
    ApplySettings(a);
    if (a.moveTarget || a.moveRotation) {
        const Transform& t = a.object->GetTransform();
        // A target given for only one of rotation and position takes the other from the Transform.
        glm::quat r = a.moveRotation ? a.moveOrientation : t.Rotation();
        glm::vec3 p = a.moveTarget ? a.movePosition : t.Position();
        a.rigid->setWorldTransform(btTransform(ToBt(r), ToBt(p + r * a.frameOffset)));
        // A dynamic body jumps, and its target is used up. A kinematic one keeps its earlier
        // interpolation pose, from which Bullet works out its velocity, and its target until
        // WriteBack has put it in the Transform.
        if (!a.kinematic) {
            a.rigid->setInterpolationWorldTransform(a.rigid->getWorldTransform());
            a.moveTarget = a.moveRotation = false;
        }
        a.rigid->activate();
    }
    if (rb.m_hasPending) {
        Rigidbody::Pending& f = rb.m_pending;
        if (!a.kinematic) {
            const float mass = std::max(rb.mass, 1e-4f);
            // Everything is turned into one impulse, which Bullet divides by the mass. With dt
            // 0.02 and mass 2, a force of 10 gives 0.2, an acceleration of 10 gives 0.4 and a
            // velocity change of 1 gives 2.
            glm::vec3 impulse = f.force * dt + f.acceleration * (dt * mass) + f.impulse + f.velocityChange * mass;
            glm::vec3 angularImpulse = f.torque * dt + f.angularImpulse;
            glm::vec3 angularChange = f.angularAcceleration * dt + f.angularVelocityChange;
            if (impulse != glm::vec3(0.f)) a.rigid->applyCentralImpulse(ToBt(impulse));
            if (angularImpulse != glm::vec3(0.f)) a.rigid->applyTorqueImpulse(ToBt(angularImpulse));
            // Angular changes are added to the velocity directly, so the body's inertia plays no
            // part in them.
            if (angularChange != glm::vec3(0.f))
                a.rigid->setAngularVelocity(a.rigid->getAngularVelocity() + ToBt(angularChange));
            a.rigid->activate();
        }
        // Cleared for kinematic bodies too, or forces would pile up and all act at once when the
        // body turned dynamic.
        f = Rigidbody::Pending{};
        rb.m_hasPending = false;
    }
    // Taken after the pending forces but before the wheels and the simulation change the velocity.
    a.preVelocity = ToGlm(a.rigid->getLinearVelocity());
    if (a.vehicle) {
        for (WheelCollider* w : a.wheels) {
            int i = w->m_index;
            // A wheel not yet built into the vehicle has no valid index and is left out.
            if (i < 0 || i >= a.vehicle->getNumWheels()) continue;
            btWheelInfo& info = a.vehicle->getWheelInfo(i);
            // The floor keeps the torque divisions below from dividing by zero.
            float radius = std::max(w->radius, 0.01f);
            info.m_wheelsRadius = radius;
            info.m_suspensionRestLength1 = std::max(w->suspensionDistance, 0.f);
            // Bullet wants the travel in centimetres: 0.3 becomes 30.
            info.m_maxSuspensionTravelCm = std::max(w->suspensionDistance, 0.f) * 100.f;
            info.m_suspensionStiffness = w->suspensionStiffness;
            info.m_wheelsDampingCompression = w->damping;
            info.m_wheelsDampingRelaxation = w->damping;
            info.m_frictionSlip = w->friction;
            info.m_rollInfluence = w->rollInfluence;
            info.m_maxSuspensionForce = std::max(rb.mass, 1e-4f) * 1000.f;
            a.vehicle->setSteeringValue(glm::radians(w->steerAngle), i);
            a.vehicle->applyEngineForce(w->motorTorque / radius, i);
            // Bullet takes the engine as a force but the brake as the largest impulse for the
            // step, hence the dt. With radius 0.5 and dt 0.02, a torque of 300 is an engine force
            // of 600 or a brake impulse of 12. A negative brake torque counts as none.
            a.vehicle->setBrake(std::max(w->brakeTorque, 0.f) / radius * dt, i);
        }
        // The wheels push before Bullet integrates (rather than as its action after), so that the velocity read
        // after a step is the body's own: a car resting on its springs reads zero, not the springs' last push.
        if (a.rigid->isActive()) a.vehicle->updateVehicle(dt);
    }
}

void PhysicsWorld::WriteBack(PhysicsActor& a) {
    // A sleeping body has not moved, so its Transform is left untouched.
    if (!a.rigid || !a.rigid->isActive()) return;
    Transform& t = a.object->GetTransform();
    // A kinematic body follows its Transform, so there is nothing to write but a move target that
    // has now been carried out.
    if (a.kinematic) {
        if (a.moveTarget || a.moveRotation) {
            if (a.moveRotation) t.SetRotation(a.moveOrientation);
            if (a.moveTarget) t.SetPosition(a.movePosition);
            a.moveTarget = a.moveRotation = false;
            a.stamp = t.WorldChangeStamp();
        }
        return;
    }
    const btTransform& pose = a.rigid->getWorldTransform();
    glm::quat r = glm::normalize(ToGlm(pose.getRotation()));
    glm::vec3 p = ToGlm(pose.getOrigin()) - r * a.frameOffset;
    if (const SceneObject* parent = a.object->Parent()) {
        // What SetRotation and SetPosition work out from the parent's world pose, kept while the parent stays put
        // (a traffic car under its road piece): the same numbers, without the parent chain's matrices every step.
        const Transform& pt = parent->GetTransform();
        const std::uint64_t parentStamp = pt.WorldChangeStamp();
        // Both are compared, since a different parent could happen to have the same stamp.
        if (a.parentOf != parent || parentStamp != a.parentStamp) {
            a.parentInverse = pt.WorldToLocal();
            a.parentInverseRotation = glm::inverse(pt.Rotation());
            a.parentStamp = parentStamp;
            a.parentOf = parent;
        }
        t.SetLocalRotation(a.parentInverseRotation * r);
        t.SetLocalPosition(glm::vec3(a.parentInverse * glm::vec4(p, 1.f)));
        // This has to match what WorldChangeStamp returns in PreStep, or each pose written here
        // would look like a move from outside. The later of the two counts: 12 for the object and
        // 9 for the parent give 12.
        a.stamp = std::max(t.ChangeStamp(), parentStamp);
    } else {
        t.SetLocalRotation(r);
        t.SetLocalPosition(p);
        a.stamp = t.WorldChangeStamp();
    }
}

void PhysicsWorld::Step(float dt) {
    ++m_step;
    m_time += dt;
    // Queued components get their entries before parking looks through the lists.
    ProcessPending();
    parking.Update(m_step, m_time);
    // Entries may be built, swapped or deleted while we go; walk by index from the end.
    for (size_t i = active.size(); i-- > 0;) {
        // One PreStep may take entries off the list, so the index is checked again each time
        // round.
        if (i >= active.size()) continue;
        PhysicsActor* a = active[i].get();
        PreStep(*a, dt);
    }
    // Static and trigger entries emptied by a kind change go now; their colliders are queued again.
    for (size_t i = active.size(); i-- > 0;)
        if (i < active.size() && active[i]->kind != PhysicsActor::Kind::Body && active[i]->parts.empty())
            DeleteActor(active[i].get());
    ProcessPending();

    // With no substeps allowed, Bullet advances once by exactly dt and carries no remainder into
    // the next call.
    world.stepSimulation(dt, 0, dt);

    // Poses are written before events are gathered and delivered, so whatever runs from an event
    // finds the bodies where this step left them. Parked entries are not in this list and keep
    // their pose.
    for (auto& a : active)
        if (a->kind == PhysicsActor::Kind::Body) WriteBack(*a);
    GatherEvents();
    Deliver();
}

}  // namespace engine
