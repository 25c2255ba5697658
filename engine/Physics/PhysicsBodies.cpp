// Building the Bullet objects of the world's entries: a static collider or a trigger is one box; a body is a
// box or a compound of its box colliders around their centre of mass, with the inertia of the boxes, and a
// raycast vehicle when it has wheels. An entry is built again, from scratch, when its colliders or its scale
// change, and keeps its velocity through that.
#include "engine/Physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Log.h"
#include "engine/Physics/PhysicsRays.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"

namespace engine {

namespace {

// Per-step velocity factor 1 / (1 + drag * step) as Bullet's damping, which multiplies by (1 - d)^step.
float BulletDamping(float drag) {
    if (!(drag > 0.f)) return 0.f;
    const double step = Time::kFixedDeltaTime;
    double factor = 1.0 / (1.0 + double(drag) * step);
    return float(std::clamp(1.0 - std::pow(factor, 1.0 / step), 0.0, 1.0));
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

// One box collider of a body, in world space.
struct BodyBox {
    glm::vec3 worldCenter;
    glm::quat worldRotation;
    glm::vec3 half;
    float volume;
};

struct BodyBoxes {
    std::vector<BodyBox> boxes;
    glm::vec3 weighted{0.f};  // the boxes' centres, each times its volume
    float totalVolume = 0.f;
};

// The Bullet objects of the last build go; so do the colliders that left since.
void ClearBuilt(PhysicsActor& a) {
    a.vehicle.reset();
    a.raycaster.reset();
    a.collisionObject.reset();
    a.rigid = nullptr;
    a.shape.reset();
    a.childShapes.clear();
    a.built.clear();
    std::erase(a.parts, nullptr);
}

// The body's box colliders where they are now. The entry keeps only those, and what each is built with.
BodyBoxes CollectBoxes(PhysicsActor& a) {
    BodyBoxes out;
    std::vector<Collider*> kept;
    for (Collider* c : a.parts) {
        auto* box = dynamic_cast<BoxCollider*>(c);
        if (!box) continue;
        const SceneObject& o = c->GetSceneObject();
        BodyBox p{o.GetTransform().TransformPoint(box->center), o.GetTransform().Rotation(), HalfExtents(*box, o), 0.f};
        p.volume = 8.f * p.half.x * p.half.y * p.half.z;
        out.weighted += p.worldCenter * p.volume;
        out.totalVolume += p.volume;
        out.boxes.push_back(p);
        kept.push_back(c);
        a.built.push_back({box, box->center, box->size});
    }
    a.parts = kept;
    return out;
}

// The centre of the boxes' volume (of their centres when they have none); position when there are no boxes.
glm::vec3 CentreOfVolume(const BodyBoxes& b, const glm::vec3& position) {
    if (b.boxes.empty()) return position;
    if (b.totalVolume > 0.f) return b.weighted / b.totalVolume;
    glm::vec3 centre(0.f);
    for (auto& p : b.boxes) centre += p.worldCenter;
    centre /= float(b.boxes.size());
    return centre;
}

// The body's shape about its centre of mass (origin; inverse turns world axes into the body's): a lone box
// centred there and not turned is that box, other boxes make a compound, and no box an empty shape.
void MakeBodyShape(PhysicsActor& a, const BodyBoxes& b, const glm::vec3& origin, const glm::quat& inverse) {
    const std::vector<BodyBox>& parts = b.boxes;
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
}

// The diagonal of the body's inertia: each box about its own centre (its share of the mass by volume), turned
// into the body's axes, moved to the centre of mass; never below a millionth of the mass.
btVector3 BodyInertia(const BodyBoxes& b, float mass, const glm::vec3& origin, const glm::quat& inverse) {
    glm::mat3 inertia(0.f);
    if (b.boxes.empty()) {
        inertia = glm::mat3(0.1f * mass);
    } else {
        for (auto& p : b.boxes) {
            float m = b.totalVolume > 0.f ? mass * p.volume / b.totalVolume : mass / float(b.boxes.size());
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
    return btVector3(std::max(inertia[0][0], 1e-6f * mass), std::max(inertia[1][1], 1e-6f * mass),
                     std::max(inertia[2][2], 1e-6f * mass));
}

// The Bullet body at origin with the entry's shape; a kinematic one has neither mass nor inertia and never sleeps.
void MakeRigidBody(PhysicsActor& a, const Rigidbody& rb, float mass, const btVector3& inertia,
                   const glm::quat& rotation, const glm::vec3& origin) {
    a.kinematic = rb.isKinematic;
    btRigidBody::btRigidBodyConstructionInfo info(a.kinematic ? 0.f : mass, nullptr, a.shape.get(),
                                                  a.kinematic ? btVector3(0, 0, 0) : inertia);
    info.m_friction = 0.5f;
    auto body = std::make_unique<btRigidBody>(info);
    body->setWorldTransform(btTransform(ToBt(rotation), ToBt(origin)));
    body->setInterpolationWorldTransform(body->getWorldTransform());
    body->setUserPointer(&a);
    a.rigid = body.get();
    a.collisionObject = std::move(body);
    a.mass = rb.mass;
    a.drag = a.angularDrag = -1.f;  // applied by ApplySettings
    a.useGravity = !rb.useGravity;
    if (a.kinematic) {
        a.rigid->setCollisionFlags(a.rigid->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        a.rigid->setActivationState(DISABLE_DEACTIVATION);
    }
}

// A dynamic body goes on with the velocity it had, and is swept when fast so that it does not pass through thin
// ones.
void StartMotion(PhysicsActor& a, const BodyBoxes& b, const glm::vec3& velocity, const glm::vec3& angular) {
    if (a.kinematic) return;
    a.rigid->setLinearVelocity(ToBt(velocity));
    a.rigid->setAngularVelocity(ToBt(angular));
    if (!b.boxes.empty()) {
        float smallest = std::numeric_limits<float>::max();
        for (auto& p : b.boxes) smallest = std::min({smallest, p.half.x, p.half.y, p.half.z});
        a.rigid->setCcdMotionThreshold(smallest);
        a.rigid->setCcdSweptSphereRadius(smallest * 0.8f);
    }
}

}  // namespace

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
    ClearBuilt(a);

    const Transform& t = a.object->GetTransform();
    const glm::vec3 position = t.Position();
    const glm::quat rotation = t.Rotation();
    const glm::quat inverse = glm::inverse(rotation);
    const glm::vec3 scale = t.LossyScale();
    a.builtScale = scale;

    const BodyBoxes boxes = CollectBoxes(a);
    if (!rb.m_centerOfMassSet) rb.m_centerOfMass = t.InverseTransformPoint(CentreOfVolume(boxes, position));
    a.frameOffset = rb.m_centerOfMass * scale;
    const glm::vec3 origin = position + rotation * a.frameOffset;

    const float mass = std::max(rb.mass, 1e-4f);
    if (!(rb.mass > 0.f)) Log::Warning("Rigidbody on '{0}' has mass {1}; it is simulated with 0.0001", a.object->Name(), rb.mass);
    MakeBodyShape(a, boxes, origin, inverse);
    MakeRigidBody(a, rb, mass, BodyInertia(boxes, mass, origin, inverse), rotation, origin);
    StartMotion(a, boxes, velocity, angular);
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

}  // namespace engine
