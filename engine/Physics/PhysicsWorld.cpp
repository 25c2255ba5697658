#include "engine/Physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"

namespace engine {

namespace {

// Collision groups: what meets what. Dynamic bodies meet everything; kinematic bodies meet dynamic bodies and
// triggers; static colliders meet dynamic bodies; triggers meet dynamic and kinematic bodies.
constexpr int kGroupDynamic = btBroadphaseProxy::DefaultFilter;
constexpr int kGroupStatic = btBroadphaseProxy::StaticFilter;
constexpr int kGroupKinematic = btBroadphaseProxy::KinematicFilter;
constexpr int kGroupTrigger = btBroadphaseProxy::SensorTrigger;
constexpr int kMaskDynamic = kGroupDynamic | kGroupStatic | kGroupKinematic | kGroupTrigger;
constexpr int kMaskKinematic = kGroupDynamic | kGroupTrigger;
constexpr int kMaskStatic = kGroupDynamic;
constexpr int kMaskTrigger = kGroupDynamic | kGroupKinematic;

// Contact points closer than this count as touching (Bullet keeps points up to 2 cm apart).
constexpr float kTouching = 0.01f;
// At most this many contact points per collision record.
constexpr size_t kMaxContacts = 8;
// Far behind the reference: the margin kept around bodies still simulated there, and the hysteresis before
// parked entries come back.
constexpr float kBodyMargin = 10.f;
constexpr float kComeBack = 5.f;
constexpr float kFasterBy = 1.f;
constexpr size_t kParkedChecksPerStep = 16;

std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) {
    if (a > b) std::swap(a, b);
    return (std::uint64_t(a) << 32) | b;
}

// Per-step velocity factor 1 / (1 + drag * step) as Bullet's damping, which multiplies by (1 - d)^step.
float BulletDamping(float drag) {
    if (!(drag > 0.f)) return 0.f;
    const double step = Time::kFixedDeltaTime;
    double factor = 1.0 / (1.0 + double(drag) * step);
    return float(std::clamp(1.0 - std::pow(factor, 1.0 / step), 0.0, 1.0));
}

bool Destroying(const SceneObject* o) {
    for (; o; o = o->Parent())
        if (o->IsDestroying()) return true;
    return false;
}

glm::vec3 HalfExtents(const BoxCollider& box, const SceneObject& o) {
    glm::vec3 half = glm::abs(box.size * o.GetTransform().LossyScale()) * 0.5f;
    return glm::max(half, glm::vec3(0.001f));
}

std::unique_ptr<btBoxShape> MakeBox(const glm::vec3& half) {
    auto box = std::make_unique<btBoxShape>(ToBt(half));
    float smallest = std::min({half.x, half.y, half.z});
    box->setMargin(std::min(0.04f, smallest * 0.5f));
    return box;
}

// Rays against the world's shapes, which are all boxes (alone or in compounds): the broadphase finds the candidates
// and each box is tested exactly, by its slabs. (Bullet's general convex ray test loses precision on long boxes, so
// that wheels would now and then miss a long road.) Objects without contact response (triggers) are skipped
// unless asked for, and so is one object (a vehicle's own body).
struct BoxRay : btBroadphaseRayCallback {
    BoxRay(const btVector3& from, const btVector3& to, bool triggers, const btCollisionObject* skip)
        : from(from), to(to), hitTriggers(triggers), ignored(skip) {
        btVector3 direction = (to - from).normalized();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = direction[i] == 0.f ? btScalar(BT_LARGE_FLOAT) : 1.f / direction[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0.f;
        }
        m_lambda_max = direction.dot(to - from);
    }
    bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o == ignored || (!hitTriggers && !o->hasContactResponse())) return true;
        const btCollisionShape* shape = o->getCollisionShape();
        if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            Test(o->getWorldTransform(), *static_cast<const btBoxShape*>(shape), -1, o);
        } else if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
            auto* compound = static_cast<const btCompoundShape*>(shape);
            for (int i = 0; i < compound->getNumChildShapes(); ++i)
                if (compound->getChildShape(i)->getShapeType() == BOX_SHAPE_PROXYTYPE)
                    Test(o->getWorldTransform() * compound->getChildTransform(i),
                         *static_cast<const btBoxShape*>(compound->getChildShape(i)), i, o);
        }
        return true;
    }
    void Test(const btTransform& pose, const btBoxShape& box, int index, const btCollisionObject* o) {
        const btTransform inverse = pose.inverse();
        const btVector3 a = inverse * from, d = inverse * to - a;
        const btVector3 half = box.getHalfExtentsWithMargin();
        float enter = 0.f, leave = 1.f, sign = 0.f;
        int axis = -1;
        for (int k = 0; k < 3; ++k) {
            if (std::abs(d[k]) < 1e-12f) {
                if (a[k] < -half[k] || a[k] > half[k]) return;
                continue;
            }
            float t1 = (-half[k] - a[k]) / d[k], t2 = (half[k] - a[k]) / d[k], s = -1.f;
            if (t1 > t2) std::swap(t1, t2), s = 1.f;
            if (t1 > enter) enter = t1, axis = k, sign = s;
            leave = std::min(leave, t2);
            if (enter > leave) return;
        }
        if (axis < 0 || enter >= fraction) return;  // starting inside counts as no hit
        fraction = enter;
        hit = o;
        part = index;
        btVector3 n(0, 0, 0);
        n[axis] = sign;
        normal = pose.getBasis() * n;
    }
    bool HasHit() const { return hit != nullptr; }
    btVector3 Point() const { return from.lerp(to, fraction); }

    btVector3 from, to;
    bool hitTriggers;
    const btCollisionObject* ignored;
    float fraction = 1.f;
    const btCollisionObject* hit = nullptr;
    btVector3 normal{0, 0, 0};
    int part = -1;
};

// The wheels' rays: they stand on anything solid except their own body.
class WheelRaycaster : public btVehicleRaycaster {
public:
    WheelRaycaster(btBroadphaseInterface& broadphase, const btCollisionObject* chassis)
        : m_broadphase(broadphase), m_chassis(chassis) {}
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        BoxRay ray(from, to, false, m_chassis);
        m_broadphase.rayTest(from, to, ray);
        if (!ray.HasHit()) return nullptr;
        result.m_hitPointInWorld = ray.Point();
        result.m_hitNormalInWorld = ray.normal;
        result.m_distFraction = ray.fraction;
        return const_cast<btCollisionObject*>(ray.hit);
    }

private:
    btBroadphaseInterface& m_broadphase;
    const btCollisionObject* m_chassis;
};

Collider* PartOf(const PhysicsActor& a, int index) {
    if (a.parts.empty()) return nullptr;
    if (!a.compound) return a.parts[0];
    return index >= 0 && size_t(index) < a.parts.size() ? a.parts[size_t(index)] : nullptr;
}

}  // namespace

// ---- set-up -------------------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Engine& e) : engine(e) {
    world.setGravity(ToBt(gravity));
    // Only what moves gets its bounds updated each step; static entries are updated when they are moved.
    world.setForceUpdateAllAabbs(false);
}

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
    for (auto* list : {&active, &parked})
        for (auto& a : *list) RemoveFromWorld(*a);
    active.clear();
    parked.clear();
}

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
    a->slot = int(active.size());
    active.push_back(std::move(owned));
    return a;
}

void PhysicsWorld::DeleteActor(PhysicsActor* a) {
    RemoveFromWorld(*a);
    std::erase(m_dirty, a);
    auto& list = a->parked ? parked : active;
    size_t slot = size_t(a->slot);
    if (slot + 1 != list.size()) {
        std::swap(list[slot], list.back());
        list[slot]->slot = int(slot);
    }
    list.pop_back();  // frees a
}

PhysicsActor* PhysicsWorld::OwnerBody(SceneObject* o) const {
    for (; o; o = o->Parent())
        for (auto& c : o->Components())
            if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb->m_world == this && rb->m_actor)
                return static_cast<PhysicsActor*>(rb->m_actor);
    return nullptr;
}

void PhysicsWorld::QueueCollider(Collider& c) {
    c.m_actor = &m_pendingMark;
    m_pendingColliders.emplace_back(&c);
}

void PhysicsWorld::QueueWheel(WheelCollider& w) {
    w.m_actor = &m_pendingMark;
    w.m_index = -1;
    m_pendingWheels.emplace_back(&w);
}

void PhysicsWorld::MarkDirty(Rigidbody& rb) {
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
        for (auto& p : a->parts)
            if (p == &c) p = nullptr;
        if (!a->dirty) {
            a->dirty = true;
            m_dirty.push_back(a);
        }
    } else {
        DeleteActor(a);
    }
}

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
    m_dirty.push_back(a);
    // Colliders and wheels below now belong to this body unless a nearer one holds them.
    std::vector<SceneObject*> stack{&rb.GetSceneObject()};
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
        if (a->rigid) {
            rb.m_velocity = ToGlm(a->rigid->getLinearVelocity());
            rb.m_angularVelocity = ToGlm(a->rigid->getAngularVelocity());
        }
        // Its colliders and wheels find their new place at the next step (static, or an outer body).
        for (Collider* c : a->parts)
            if (c) QueueCollider(*c);
        for (WheelCollider* w : a->wheels) QueueWheel(*w);
        a->parts.clear();
        a->wheels.clear();
        DeleteActor(a);
    }
    rb.m_actor = nullptr;
    rb.m_world = nullptr;
    m_registered.erase(&rb);
}

void PhysicsWorld::AddWheel(WheelCollider& w) {
    w.m_world = this;
    m_registered.insert(&w);
    QueueWheel(w);
}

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

void PhysicsWorld::ProcessPending() {
    if (!m_pendingColliders.empty()) {
        auto pending = std::move(m_pendingColliders);
        m_pendingColliders.clear();
        for (auto& ref : pending) {
            Collider* c = ref.Get();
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

// ---- building -----------------------------------------------------------------------------------------------

void PhysicsWorld::AddToWorld(PhysicsActor& a) {
    if (a.inWorld || !a.collisionObject) return;
    switch (a.kind) {
        case PhysicsActor::Kind::Body:
            world.addRigidBody(a.rigid, a.kinematic ? kGroupKinematic : kGroupDynamic,
                               a.kinematic ? kMaskKinematic : kMaskDynamic);
            break;
        case PhysicsActor::Kind::Static:
            world.addCollisionObject(a.collisionObject.get(), kGroupStatic, kMaskStatic);
            a.collisionObject->setActivationState(ISLAND_SLEEPING);
            break;
        case PhysicsActor::Kind::Trigger:
            world.addCollisionObject(a.collisionObject.get(), kGroupTrigger, kMaskTrigger);
            a.collisionObject->setActivationState(ISLAND_SLEEPING);
            break;
    }
    world.updateSingleAabb(a.collisionObject.get());
    a.inWorld = true;
}

void PhysicsWorld::RemoveFromWorld(PhysicsActor& a) {
    if (!a.inWorld) return;
    if (a.rigid)
        world.removeRigidBody(a.rigid);
    else
        world.removeCollisionObject(a.collisionObject.get());
    a.inWorld = false;
}

void PhysicsWorld::Build(PhysicsActor& a) {
    a.dirty = false;
    if (a.kind == PhysicsActor::Kind::Body)
        BuildBody(a);
    else
        BuildSingle(a);
    a.stamp = a.object->GetTransform().WorldChangeStamp();
    if (!a.parked) AddToWorld(a);
}

void PhysicsWorld::BuildSingle(PhysicsActor& a) {
    RemoveFromWorld(a);
    Collider* c = a.parts.empty() ? nullptr : a.parts[0];
    a.built.clear();
    a.collisionObject.reset();
    a.shape.reset();
    auto* box = dynamic_cast<BoxCollider*>(c);
    if (!box) return;
    const Transform& t = a.object->GetTransform();
    a.shape = MakeBox(HalfExtents(*box, *a.object));
    a.built.push_back({box, box->center, box->size});
    a.builtScale = t.LossyScale();
    std::unique_ptr<btCollisionObject> co;
    if (a.kind == PhysicsActor::Kind::Trigger) {
        co = std::make_unique<btGhostObject>();
        co->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    } else {
        co = std::make_unique<btCollisionObject>();
        co->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    }
    co->setCollisionShape(a.shape.get());
    co->setWorldTransform(btTransform(ToBt(t.Rotation()), ToBt(t.TransformPoint(box->center))));
    co->setUserPointer(&a);
    co->setFriction(0.5f);
    a.collisionObject = std::move(co);
}

void PhysicsWorld::BuildBody(PhysicsActor& a) {
    Rigidbody& rb = *a.body;
    glm::vec3 velocity = rb.m_velocity, angular = rb.m_angularVelocity;
    if (a.rigid) {
        velocity = ToGlm(a.rigid->getLinearVelocity());
        angular = ToGlm(a.rigid->getAngularVelocity());
    }
    RemoveFromWorld(a);
    a.vehicle.reset();
    a.raycaster.reset();
    a.collisionObject.reset();
    a.rigid = nullptr;
    a.shape.reset();
    a.childShapes.clear();
    a.built.clear();
    std::erase(a.parts, nullptr);

    const Transform& t = a.object->GetTransform();
    const glm::vec3 position = t.Position();
    const glm::quat rotation = t.Rotation();
    const glm::quat inverse = glm::inverse(rotation);
    const glm::vec3 scale = t.LossyScale();
    a.builtScale = scale;

    // The parts in the object's local space, to find the centre of the colliders' volume.
    struct Part {
        glm::vec3 worldCenter;
        glm::quat worldRotation;
        glm::vec3 half;
        float volume;
    };
    std::vector<Part> parts;
    std::vector<Collider*> kept;
    glm::vec3 weighted(0.f);
    float totalVolume = 0.f;
    for (Collider* c : a.parts) {
        auto* box = dynamic_cast<BoxCollider*>(c);
        if (!box) continue;
        const SceneObject& o = c->GetSceneObject();
        Part p{o.GetTransform().TransformPoint(box->center), o.GetTransform().Rotation(), HalfExtents(*box, o), 0.f};
        p.volume = 8.f * p.half.x * p.half.y * p.half.z;
        weighted += p.worldCenter * p.volume;
        totalVolume += p.volume;
        parts.push_back(p);
        kept.push_back(c);
        a.built.push_back({box, box->center, box->size});
    }
    a.parts = kept;
    if (!rb.m_centerOfMassSet) {
        glm::vec3 centre = position;
        if (!parts.empty()) {
            if (totalVolume > 0.f) {
                centre = weighted / totalVolume;
            } else {
                centre = glm::vec3(0.f);
                for (auto& p : parts) centre += p.worldCenter;
                centre /= float(parts.size());
            }
        }
        rb.m_centerOfMass = t.InverseTransformPoint(centre);
    }
    a.frameOffset = rb.m_centerOfMass * scale;
    const glm::vec3 origin = position + rotation * a.frameOffset;

    const float mass = std::max(rb.mass, 1e-4f);
    if (!(rb.mass > 0.f)) Log::Warning("Rigidbody on '{0}' has mass {1}; it is simulated with 0.0001", a.object->Name(), rb.mass);
    glm::mat3 inertia(0.f);
    if (parts.size() == 1 && glm::length(inverse * (parts[0].worldCenter - origin)) < 1e-5f &&
        std::abs(glm::dot(inverse * parts[0].worldRotation, glm::quat(1, 0, 0, 0))) > 0.99999f) {
        a.compound = false;
        a.shape = MakeBox(parts[0].half);
    } else if (!parts.empty()) {
        a.compound = true;
        auto compound = std::make_unique<btCompoundShape>(true, int(parts.size()));
        for (auto& p : parts) {
            glm::vec3 local = inverse * (p.worldCenter - origin);
            glm::quat localRotation = glm::normalize(inverse * p.worldRotation);
            auto box = MakeBox(p.half);
            compound->addChildShape(btTransform(ToBt(localRotation), ToBt(local)), box.get());
            a.childShapes.push_back(std::move(box));
        }
        a.shape = std::move(compound);
    } else {
        a.compound = false;
        a.shape = std::make_unique<btEmptyShape>();
    }
    // Inertia: each box about its own centre, turned into the body's axes, moved to the centre of mass.
    if (parts.empty()) {
        inertia = glm::mat3(0.1f * mass);
    } else {
        for (auto& p : parts) {
            float m = totalVolume > 0.f ? mass * p.volume / totalVolume : mass / float(parts.size());
            glm::vec3 h2 = p.half * p.half;
            glm::mat3 own(0.f);
            own[0][0] = m / 3.f * (h2.y + h2.z);
            own[1][1] = m / 3.f * (h2.x + h2.z);
            own[2][2] = m / 3.f * (h2.x + h2.y);
            glm::mat3 turn = glm::mat3_cast(glm::normalize(inverse * p.worldRotation));
            glm::vec3 d = inverse * (p.worldCenter - origin);
            inertia += turn * own * glm::transpose(turn) + m * (glm::dot(d, d) * glm::mat3(1.f) - glm::outerProduct(d, d));
        }
    }
    btVector3 diagonal(std::max(inertia[0][0], 1e-6f * mass), std::max(inertia[1][1], 1e-6f * mass),
                       std::max(inertia[2][2], 1e-6f * mass));

    a.kinematic = rb.isKinematic;
    btRigidBody::btRigidBodyConstructionInfo info(a.kinematic ? 0.f : mass, nullptr, a.shape.get(),
                                                  a.kinematic ? btVector3(0, 0, 0) : diagonal);
    info.m_friction = 0.5f;
    auto body = std::make_unique<btRigidBody>(info);
    body->setWorldTransform(btTransform(ToBt(rotation), ToBt(origin)));
    body->setInterpolationWorldTransform(body->getWorldTransform());
    body->setUserPointer(&a);
    a.rigid = body.get();
    a.collisionObject = std::move(body);
    a.mass = rb.mass;
    a.drag = a.angularDrag = -1.f;  // applied below
    a.useGravity = !rb.useGravity;
    if (a.kinematic) {
        a.rigid->setCollisionFlags(a.rigid->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        a.rigid->setActivationState(DISABLE_DEACTIVATION);
    } else {
        a.rigid->setLinearVelocity(ToBt(velocity));
        a.rigid->setAngularVelocity(ToBt(angular));
        // Fast bodies are swept so that they do not pass through thin ones.
        if (!parts.empty()) {
            float smallest = std::numeric_limits<float>::max();
            for (auto& p : parts) smallest = std::min({smallest, p.half.x, p.half.y, p.half.z});
            a.rigid->setCcdMotionThreshold(smallest);
            a.rigid->setCcdSweptSphereRadius(smallest * 0.8f);
        }
    }
    ApplySettings(a);
    if (rb.m_sleepRequested) {
        a.rigid->setActivationState(ISLAND_SLEEPING);
        rb.m_sleepRequested = false;
    }
    if (!a.wheels.empty() && !a.kinematic) BuildVehicle(a);
    rb.m_velocity = velocity;
    rb.m_angularVelocity = angular;
}

void PhysicsWorld::BuildVehicle(PhysicsActor& a) {
    btRaycastVehicle::btVehicleTuning tuning;
    a.raycaster = std::make_unique<WheelRaycaster>(broadphase, a.rigid);
    a.vehicle = std::make_unique<btRaycastVehicle>(tuning, a.rigid, a.raycaster.get());
    a.vehicle->setCoordinateSystem(0, 1, 2);  // right x, up y, forward z
    a.rigid->setActivationState(DISABLE_DEACTIVATION);
    const Transform& t = a.object->GetTransform();
    const glm::quat inverse = glm::inverse(t.Rotation());
    const glm::vec3 origin = t.Position() + t.Rotation() * a.frameOffset;
    int index = 0;
    for (WheelCollider* w : a.wheels) {
        glm::vec3 top = w->GetTransform().TransformPoint(w->center);
        glm::vec3 local = inverse * (top - origin);
        a.vehicle->addWheel(ToBt(local), btVector3(0, -1, 0), btVector3(-1, 0, 0), std::max(w->suspensionDistance, 0.f),
                            std::max(w->radius, 0.01f), tuning, false);
        w->m_index = index++;
    }
}

void PhysicsWorld::ApplySettings(PhysicsActor& a) {
    Rigidbody& rb = *a.body;
    if (rb.isKinematic != a.kinematic) {
        a.dirty = true;
        Build(a);
        return;
    }
    if (rb.mass != a.mass && !a.kinematic) {
        float mass = std::max(rb.mass, 1e-4f);
        float old = std::max(a.mass, 1e-4f);
        btVector3 inertia = a.rigid->getLocalInertia() * (mass / old);
        a.rigid->setMassProps(mass, inertia);
        a.rigid->updateInertiaTensor();
        a.mass = rb.mass;
    }
    if (rb.drag != a.drag || rb.angularDrag != a.angularDrag) {
        a.rigid->setDamping(BulletDamping(rb.drag), BulletDamping(rb.angularDrag));
        a.drag = rb.drag;
        a.angularDrag = rb.angularDrag;
    }
    if (rb.useGravity != a.useGravity) {
        int flags = a.rigid->getFlags();
        if (rb.useGravity) {
            a.rigid->setFlags(flags & ~BT_DISABLE_WORLD_GRAVITY);
            a.rigid->setGravity(ToBt(gravity));
        } else {
            a.rigid->setFlags(flags | BT_DISABLE_WORLD_GRAVITY);
            a.rigid->setGravity(btVector3(0, 0, 0));
        }
        a.useGravity = rb.useGravity;
        a.rigid->activate();
    }
}

bool PhysicsWorld::CollidersChanged(const PhysicsActor& a) const {
    if (a.parts.size() != a.built.size()) return true;
    const bool trigger = a.kind == PhysicsActor::Kind::Trigger;
    for (size_t i = 0; i < a.parts.size(); ++i) {
        const PhysicsActor::PartBuilt& b = a.built[i];
        if (a.parts[i] != b.box || b.box->center != b.center || b.box->size != b.size || b.box->isTrigger != trigger)
            return true;
    }
    return false;
}

// ---- stepping -----------------------------------------------------------------------------------------------

// A Transform changed by a component since the last step: the entry jumps there, keeping its velocity.
void PhysicsWorld::SyncFromTransform(PhysicsActor& a) {
    const Transform& t = a.object->GetTransform();
    a.stamp = t.WorldChangeStamp();
    if (t.LossyScale() != a.builtScale) {
        a.dirty = true;
        Build(a);
        return;
    }
    if (!a.collisionObject) return;
    btTransform pose;
    if (a.kind == PhysicsActor::Kind::Body) {
        pose = btTransform(ToBt(t.Rotation()), ToBt(t.Position() + t.Rotation() * a.frameOffset));
    } else {
        pose = btTransform(ToBt(t.Rotation()), ToBt(t.TransformPoint(a.built.empty() ? glm::vec3(0.f) : a.built[0].center)));
    }
    a.collisionObject->setWorldTransform(pose);
    if (a.rigid) {
        // A kinematic body keeps its previous pose as the start of this step's motion, which gives its velocity.
        if (!a.kinematic) a.rigid->setInterpolationWorldTransform(pose);
        a.rigid->activate();
    }
    if (a.inWorld) world.updateSingleAabb(a.collisionObject.get());
}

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
                QueueCollider(*c);
                return;  // the entry stays empty until it is deleted below
            }
            a.dirty = true;
            Build(a);
        }
    }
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
        glm::quat r = a.moveRotation ? a.moveOrientation : t.Rotation();
        glm::vec3 p = a.moveTarget ? a.movePosition : t.Position();
        a.rigid->setWorldTransform(btTransform(ToBt(r), ToBt(p + r * a.frameOffset)));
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
            glm::vec3 impulse = f.force * dt + f.acceleration * (dt * mass) + f.impulse + f.velocityChange * mass;
            glm::vec3 angularImpulse = f.torque * dt + f.angularImpulse;
            glm::vec3 angularChange = f.angularAcceleration * dt + f.angularVelocityChange;
            if (impulse != glm::vec3(0.f)) a.rigid->applyCentralImpulse(ToBt(impulse));
            if (angularImpulse != glm::vec3(0.f)) a.rigid->applyTorqueImpulse(ToBt(angularImpulse));
            if (angularChange != glm::vec3(0.f))
                a.rigid->setAngularVelocity(a.rigid->getAngularVelocity() + ToBt(angularChange));
            a.rigid->activate();
        }
        f = Rigidbody::Pending{};
        rb.m_hasPending = false;
    }
    a.preVelocity = ToGlm(a.rigid->getLinearVelocity());
    if (a.vehicle) {
        for (WheelCollider* w : a.wheels) {
            int i = w->m_index;
            if (i < 0 || i >= a.vehicle->getNumWheels()) continue;
            btWheelInfo& info = a.vehicle->getWheelInfo(i);
            float radius = std::max(w->radius, 0.01f);
            info.m_wheelsRadius = radius;
            info.m_suspensionRestLength1 = std::max(w->suspensionDistance, 0.f);
            info.m_maxSuspensionTravelCm = std::max(w->suspensionDistance, 0.f) * 100.f;
            info.m_suspensionStiffness = w->suspensionStiffness;
            info.m_wheelsDampingCompression = w->damping;
            info.m_wheelsDampingRelaxation = w->damping;
            info.m_frictionSlip = w->friction;
            info.m_rollInfluence = w->rollInfluence;
            info.m_maxSuspensionForce = std::max(rb.mass, 1e-4f) * 1000.f;
            a.vehicle->setSteeringValue(glm::radians(w->steerAngle), i);
            a.vehicle->applyEngineForce(w->motorTorque / radius, i);
            a.vehicle->setBrake(std::max(w->brakeTorque, 0.f) / radius * dt, i);
        }
        // The wheels push before Bullet integrates (rather than as its action after), so that the velocity read
        // after a step is the body's own: a car resting on its springs reads zero, not the springs' last push.
        if (a.rigid->isActive()) a.vehicle->updateVehicle(dt);
    }
}

void PhysicsWorld::WriteBack(PhysicsActor& a) {
    if (!a.rigid || !a.rigid->isActive()) return;
    Transform& t = a.object->GetTransform();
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
    if (a.object->Parent()) {
        t.SetRotation(r);
        t.SetPosition(p);
    } else {
        t.SetLocalRotation(r);
        t.SetLocalPosition(p);
    }
    a.stamp = t.WorldChangeStamp();
}

void PhysicsWorld::Step(float dt) {
    ++m_step;
    m_time += dt;
    ProcessPending();
    UpdateReference(dt);
    UpdateParking();
    // Entries may be built, swapped or deleted while we go; walk by index from the end.
    for (size_t i = active.size(); i-- > 0;) {
        if (i >= active.size()) continue;
        PhysicsActor* a = active[i].get();
        PreStep(*a, dt);
    }
    // Static and trigger entries emptied by a kind change go now; their colliders are queued again.
    for (size_t i = active.size(); i-- > 0;)
        if (i < active.size() && active[i]->kind != PhysicsActor::Kind::Body && active[i]->parts.empty())
            DeleteActor(active[i].get());
    ProcessPending();

    world.stepSimulation(dt, 0, dt);

    for (auto& a : active)
        if (a->kind == PhysicsActor::Kind::Body) WriteBack(*a);
    GatherEvents();
    Deliver();
}

// ---- contacts and triggers ----------------------------------------------------------------------------------

bool PhysicsWorld::Alive(const Collider* c) const {
    return c && c->m_world == this && c->m_actor && c->m_actor != &m_pendingMark && !Destroying(&c->GetSceneObject());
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
            Collider* c0 = PartOf(*actor0, pt.m_index0);
            Collider* c1 = PartOf(*actor1, pt.m_index1);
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
                if (pt.getDistance() > kTouching || PartOf(*touch.actorA, pt.m_index0) != touch.a ||
                    PartOf(*touch.actorB, pt.m_index1) != touch.b)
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

// ---- ray tests ----------------------------------------------------------------------------------------------

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& hit,
                           bool hitTriggers) {
    ProcessPending();
    float length = glm::length(direction);
    if (!(length > 0.f) || !(maxDistance > 0.f) || !std::isfinite(maxDistance)) {
        if (!std::isfinite(maxDistance) && length > 0.f) maxDistance = 1e6f;
        else return false;
    }
    glm::vec3 dir = direction / length;
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * maxDistance);
    BoxRay ray(from, to, hitTriggers, nullptr);
    broadphase.rayTest(from, to, ray);
    if (!ray.HasHit()) return false;
    auto* a = static_cast<PhysicsActor*>(ray.hit->getUserPointer());
    if (!a) return false;
    Collider* c = PartOf(*a, ray.part);
    if (!c) c = a->parts.empty() ? nullptr : a->parts[0];
    hit.point = ToGlm(ray.Point());
    hit.normal = glm::normalize(ToGlm(ray.normal));
    hit.distance = ray.fraction * maxDistance;
    hit.collider = c;
    hit.rigidbody = a->kind == PhysicsActor::Kind::Body ? a->body : nullptr;
    hit.gameObject = c ? &c->GetSceneObject() : a->object;
    return true;
}

// ---- far behind the reference -------------------------------------------------------------------------------

void PhysicsWorld::UpdateReference(float dt) {
    (void)dt;
    if (sleepDistance <= 0.f) return;
    if ((!m_reference || !m_referenceIsPlayer) && m_step >= m_nextReferenceSearch) {
        m_nextReferenceSearch = m_step + 50;
        if (SceneObject* player = engine.FindWithTag("Player")) {
            m_reference = player;
            m_referenceIsPlayer = true;
        } else if (!m_reference) {
            m_reference = engine.FindWithTag("MainCamera");
            m_referenceIsPlayer = false;
        }
        m_sampleTime = -1;
    }
    SceneObject* ref = m_reference.Get();
    if (!ref || Destroying(ref) || !ref->ActiveInHierarchy()) {
        if (ref) m_reference = nullptr;
        return;
    }
    m_referenceZ = ref->GetTransform().Position().z;
    Rigidbody* rb = ref->GetComponent<Rigidbody>();
    if (PhysicsActor* a = rb && rb->m_world == this ? ActorOf(*rb) : nullptr; a && a->rigid) {
        m_referenceVz = a->rigid->getLinearVelocity().z();
        return;
    }
    // Without a body of its own the reference's speed is measured over a tenth of a second.
    if (m_sampleTime < 0) {
        m_sampleTime = m_time;
        m_sampleZ = m_referenceZ;
    } else if (m_time - m_sampleTime >= 0.1) {
        m_referenceVz = float((m_referenceZ - m_sampleZ) / (m_time - m_sampleTime));
        m_sampleTime = m_time;
        m_sampleZ = m_referenceZ;
    }
}

float PhysicsWorld::AabbMinZ(const PhysicsActor& a) const {
    const btBroadphaseProxy* proxy = a.collisionObject ? a.collisionObject->getBroadphaseHandle() : nullptr;
    if (proxy) return proxy->m_aabbMin.z();
    btVector3 lo, hi;
    if (!a.collisionObject) return -std::numeric_limits<float>::max();
    a.collisionObject->getCollisionShape()->getAabb(a.collisionObject->getWorldTransform(), lo, hi);
    return lo.z();
}

float PhysicsWorld::AabbMaxZ(const PhysicsActor& a) const {
    const btBroadphaseProxy* proxy = a.collisionObject ? a.collisionObject->getBroadphaseHandle() : nullptr;
    if (proxy) return proxy->m_aabbMax.z();
    btVector3 lo, hi;
    if (!a.collisionObject) return std::numeric_limits<float>::max();
    a.collisionObject->getCollisionShape()->getAabb(a.collisionObject->getWorldTransform(), lo, hi);
    return hi.z();
}

void PhysicsWorld::MoveTo(std::vector<std::unique_ptr<PhysicsActor>>& from,
                          std::vector<std::unique_ptr<PhysicsActor>>& to, PhysicsActor& a) {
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

void PhysicsWorld::Park(PhysicsActor& a) {
    // The contacts it is in are remembered, so that coming back into them is no new collision.
    a.parkedPairs.clear();
    std::unordered_set<std::uint32_t> ids;
    for (Collider* c : a.parts)
        if (c) ids.insert(c->m_physicsId);
    for (auto& [key, state] : m_pairs)
        if (state.fired && (ids.count(std::uint32_t(key >> 32)) || ids.count(std::uint32_t(key & 0xffffffffu))))
            a.parkedPairs.push_back(key);
    if (a.kind == PhysicsActor::Kind::Body) {
        m_parkedBodyMaxZ = std::max(m_parkedBodyMaxZ, AabbMaxZ(a));
        m_parkedBodyMaxVz = std::max(m_parkedBodyMaxVz, a.rigid ? a.rigid->getLinearVelocity().z() : 0.f);
    } else {
        m_parkedStaticMaxZ = std::max(m_parkedStaticMaxZ, AabbMaxZ(a));
    }
    RemoveFromWorld(a);
    a.parked = true;
    MoveTo(active, parked, a);
}

void PhysicsWorld::Unpark(PhysicsActor& a) {
    a.parked = false;
    MoveTo(parked, active, a);
    AddToWorld(a);
    if (a.rigid && !a.kinematic && !a.vehicle) a.rigid->activate();
    for (std::uint64_t key : a.parkedPairs) {
        PairState& state = m_pairs[key];
        state.fired = true;
        state.seen = m_step;
    }
    a.parkedPairs.clear();
}

void PhysicsWorld::UpdateParking() {
    if (sleepDistance <= 0.f || !m_reference) {
        // Nothing to measure against: everything takes part.
        while (!parked.empty()) Unpark(*parked.back());
        return;
    }
    constexpr float kNone = -std::numeric_limits<float>::max();
    const float limit = m_referenceZ - sleepDistance;
    // Parked bodies come back once the reference is near them again, or slower than they were going. The largest
    // values among them tell whether any can, so the parked ones are only looked through when one does.
    if (m_parkedBodyMaxZ > limit + kComeBack || m_parkedBodyMaxVz > m_referenceVz + kFasterBy) {
        m_parkedBodyMaxZ = m_parkedBodyMaxVz = kNone;
        for (size_t i = parked.size(); i-- > 0;) {
            if (i >= parked.size() || parked[i]->kind != PhysicsActor::Kind::Body) continue;
            PhysicsActor& a = *parked[i];
            float z = AabbMaxZ(a), vz = a.rigid ? a.rigid->getLinearVelocity().z() : 0.f;
            if (z > limit + kComeBack || vz > m_referenceVz + kFasterBy) {
                Unpark(a);
            } else {
                m_parkedBodyMaxZ = std::max(m_parkedBodyMaxZ, z);
                m_parkedBodyMaxVz = std::max(m_parkedBodyMaxVz, vz);
            }
        }
    }
    // Bodies falling further behind leave.
    float zone = limit;
    for (size_t i = active.size(); i-- > 0;) {
        if (i >= active.size()) continue;
        PhysicsActor& a = *active[i];
        if (a.kind != PhysicsActor::Kind::Body || !a.rigid || a.dirty) continue;
        float vz = a.rigid->getLinearVelocity().z();
        if (AabbMaxZ(a) < limit && vz <= m_referenceVz) {
            Park(a);
            continue;
        }
        zone = std::min(zone, AabbMinZ(a) - kBodyMargin);
    }
    // Static colliders and triggers behind every body still simulated leave; those the zone reaches again return.
    for (size_t i = active.size(); i-- > 0;) {
        if (i >= active.size()) continue;
        PhysicsActor& a = *active[i];
        if (a.kind == PhysicsActor::Kind::Body || !a.collisionObject || a.dirty) continue;
        if (AabbMaxZ(a) < zone) Park(a);
    }
    if (m_parkedStaticMaxZ > zone + kComeBack) {
        m_parkedStaticMaxZ = kNone;
        for (size_t i = parked.size(); i-- > 0;) {
            if (i >= parked.size() || parked[i]->kind == PhysicsActor::Kind::Body) continue;
            PhysicsActor& a = *parked[i];
            float z = AabbMaxZ(a);
            if (z > zone + kComeBack)
                Unpark(a);
            else
                m_parkedStaticMaxZ = std::max(m_parkedStaticMaxZ, z);
        }
    }
    // Parked entries whose Transform a component may have moved are looked at a few per step.
    size_t checks = std::min(parked.size(), kParkedChecksPerStep);
    for (size_t n = 0; n < checks && !parked.empty(); ++n) {
        m_parkedCheck = (m_parkedCheck + 1) % parked.size();
        PhysicsActor& a = *parked[m_parkedCheck];
        if (a.object->GetTransform().WorldChangeStamp() != a.stamp) Unpark(a);
    }
}

}  // namespace engine
