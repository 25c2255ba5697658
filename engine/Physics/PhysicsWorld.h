#pragma once
// The Bullet side of the physics world. Included by engine/Physics/*.cpp only: nothing outside this folder sees
// Bullet.
//
// Every collider, body and wheel that is enabled on an active object registers with the world. Shapes are built
// lazily at the start of the next step (or ray test), so a tree being put together, or a body whose colliders are
// enabled one by one, is built once. Leaving (disable, deactivate, destroy) takes effect at once, so the world
// never holds a component that is gone.
//
// An entry (PhysicsActor) is one Bullet collision object: a body (a Rigidbody with the colliders on its object and
// below it, and a raycast vehicle for its wheels), a static collider, or a trigger (a ghost object without contact
// response that follows its object's Transform).
//
// The world's jobs sit in files of their own: PhysicsWorld.cpp registers the components and steps the world,
// PhysicsBodies.cpp builds the Bullet objects of the entries, PhysicsEvents.cpp gathers and delivers contacts and
// triggers, PhysicsRays.h the ray tests, and PhysicsParking.h leaves what is far behind out of the simulation.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/Engine.h"
#include "engine/Object.h"
#include "engine/Physics/Collider.h"
#include "engine/Physics/Collision.h"
#include "engine/Physics/PhysicsParking.h"
#include "engine/Physics/Rigidbody.h"
#include "engine/Physics/WheelCollider.h"

namespace engine {

inline btVector3 ToBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
inline glm::vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat ToGlm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }

struct PhysicsActor {
    enum class Kind { Body, Static, Trigger };
    Kind kind = Kind::Static;
    SceneObject* object = nullptr;  // whose Transform the entry follows
    Rigidbody* body = nullptr;      // Kind::Body
    // The colliders making the shape; for a body, by compound child index (null: left since the last build).
    std::vector<Collider*> parts;
    struct PartBuilt {
        const BoxCollider* box = nullptr;
        glm::vec3 center{0.f}, size{0.f};
    };
    std::vector<PartBuilt> built;  // the collider values each part was built with
    std::vector<WheelCollider*> wheels;

    std::unique_ptr<btCollisionShape> shape;
    std::vector<std::unique_ptr<btCollisionShape>> childShapes;
    std::unique_ptr<btCollisionObject> collisionObject;
    btRigidBody* rigid = nullptr;  // collisionObject as a body
    std::unique_ptr<btVehicleRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;
    bool compound = false;

    glm::vec3 frameOffset{0.f};  // from the object's origin to the body's origin (the centre of mass), object axes
    glm::vec3 builtScale{1.f};
    std::uint64_t stamp = 0;  // the Transform change stamp the entry last matched
    // A body's parent's world pose, inverted, as of the parent's change stamp (PhysicsWorld::WriteBack).
    const SceneObject* parentOf = nullptr;
    std::uint64_t parentStamp = 0;
    glm::mat4 parentInverse{1.f};
    glm::quat parentInverseRotation{1.f, 0.f, 0.f, 0.f};

    // What the body was built with.
    float mass = 0.f, drag = -1.f, angularDrag = -1.f;
    bool useGravity = true, kinematic = false;

    bool dirty = true;   // to be (re)built before the next step
    bool inWorld = false;
    bool parked = false;  // left out of the simulation far behind (PhysicsParking)
    int slot = -1;        // index in the active or parked list
    glm::vec3 preVelocity{0.f};  // linear velocity before the step, for relative velocities
    bool moveTarget = false, moveRotation = false;
    glm::vec3 movePosition{0.f};
    glm::quat moveOrientation{1.f, 0.f, 0.f, 0.f};
    std::vector<std::uint64_t> parkedPairs;  // contact pairs it was in when parked
    std::vector<Ref<SceneObject>> watched;    // parked: it and the objects above it, whose Transforms it watches

    // The collider of a contact or ray hit on the given compound child; a lone box whatever the index.
    Collider* PartAt(int index) const {
        if (parts.empty()) return nullptr;
        if (!compound) return parts[0];
        return index >= 0 && size_t(index) < parts.size() ? parts[size_t(index)] : nullptr;
    }
};

// Whether the object, or one above it, is being destroyed.
bool BeingDestroyed(const SceneObject* o);

struct PhysicsWorld {
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld();

    // Component side.
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void AddBody(Rigidbody& rb);
    void RemoveBody(Rigidbody& rb);
    void AddWheel(WheelCollider& w);
    void RemoveWheel(WheelCollider& w);
    void RegisterLiveComponents();  // components enabled before the world was installed

    static PhysicsActor* ActorOf(const Rigidbody& rb) { return static_cast<PhysicsActor*>(rb.m_actor); }
    PhysicsActor* ActorOf(const WheelCollider& w) const {
        return w.m_actor == &m_pendingMark ? nullptr : static_cast<PhysicsActor*>(w.m_actor);
    }
    static int WheelIndex(const WheelCollider& w) { return w.m_index; }
    static Rigidbody::Pending& PendingOf(Rigidbody& rb) { return rb.m_pending; }
    static bool& HasPending(Rigidbody& rb) { return rb.m_hasPending; }
    // The body's entry when the body is registered with this world.
    PhysicsActor* ActorIn(const Rigidbody& rb) const { return rb.m_world == this ? ActorOf(rb) : nullptr; }

    void Step(float dt);
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& hit,
                 bool hitTriggers);
    void ProcessPending();
    void MarkDirty(Rigidbody& rb);

    // Into and out of the Bullet world (static and trigger entries go in asleep).
    void AddToWorld(PhysicsActor& a);
    void RemoveFromWorld(PhysicsActor& a);
    // The begun contacts of an entry being parked are remembered, and count as going on when it comes back, so
    // that coming back into them is no new collision.
    void RememberContacts(PhysicsActor& a);
    void RestoreContacts(PhysicsActor& a);

    Engine& engine;
    // Bullet.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};

    glm::vec3 gravity{0.f, -9.81f, 0.f};
    int lastManifolds = 0;

    // Entries in the simulation and those parked; each list owns its entries.
    std::vector<std::unique_ptr<PhysicsActor>> active, parked;
    PhysicsParking parking{*this};

private:
    struct PairState {
        glm::vec3 lastRelativeVelocity{0.f};  // before the previous step
        std::uint64_t seen = 0;  // the last step it had contact points
        bool fired = false;      // its begin event went out in this contact
    };
    struct Event {
        Collider* a = nullptr;
        Collider* b = nullptr;
        PhysicsActor* actorA = nullptr;
        PhysicsActor* actorB = nullptr;
        bool trigger = false;
        glm::vec3 relativeVelocity{0.f};  // of a relative to b
        std::vector<ContactPoint> contacts;  // seen from a
    };
    struct Touch {
        std::uint64_t key;
        Collider* a;
        Collider* b;
        PhysicsActor* actorA;
        PhysicsActor* actorB;
        bool touching;
        const btPersistentManifold* manifold;  // a is on its first body, b on its second
    };

    PhysicsActor* OwnerBody(SceneObject* o) const;
    PhysicsActor* NewActor(PhysicsActor::Kind kind, SceneObject* object);
    void DeleteActor(PhysicsActor* a);
    void DetachCollider(Collider& c);
    void DetachWheel(WheelCollider& w);
    void QueueCollider(Collider& c);
    void QueueWheel(WheelCollider& w);
    void Build(PhysicsActor& a);
    void BuildBody(PhysicsActor& a);
    void BuildSingle(PhysicsActor& a);
    void BuildVehicle(PhysicsActor& a);
    void ApplySettings(PhysicsActor& a);
    void SyncFromTransform(PhysicsActor& a);
    bool CollidersChanged(const PhysicsActor& a) const;
    void PreStep(PhysicsActor& a, float dt);
    void WriteBack(PhysicsActor& a);
    void GatherEvents();
    void Deliver();
    bool Valid(const Event& e) const;
    bool Alive(const Collider* c) const;
    void SendCollision(SceneObject& o, const Collision& c, const Event& e);
    void SendTrigger(SceneObject& o, Collider& other, const Event& e);

    std::vector<Ref<Collider>> m_pendingColliders;
    std::vector<Ref<WheelCollider>> m_pendingWheels;
    std::vector<PhysicsActor*> m_dirty;
    std::unordered_set<Component*> m_registered;
    std::uint32_t m_nextColliderId = 0;
    char m_pendingMark = 0;  // its address marks a collider or wheel waiting for its entry

    std::unordered_map<std::uint64_t, PairState> m_pairs;
    std::vector<Touch> m_touches;
    std::vector<Event> m_events;
    std::uint64_t m_step = 0;
    double m_time = 0;
};

}  // namespace engine
