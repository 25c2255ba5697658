#pragma once
// Ray tests against the physics world's shapes, on Bullet. Included by engine/Physics/*.cpp only.
//
// Every shape in the world is a box, alone or in a compound, so a ray is tested against each candidate box the
// broadphase finds exactly, by its slabs. (Bullet's general convex ray test loses precision on long boxes, so
// that wheels would now and then miss a long road.) Objects without contact response (triggers) are skipped
// unless asked for, and so is one object (a vehicle's own body). A ray starting inside a box does not hit it.
#include <btBulletDynamicsCommon.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

namespace engine {

// The nearest box hit between from and to: fraction along the ray, the object, its compound child (-1 for a
// lone box) and the box face's outward normal.
struct BoxRay : btBroadphaseRayCallback {
    BoxRay(const btVector3& from, const btVector3& to, bool triggers, const btCollisionObject* skip);
    bool process(const btBroadphaseProxy* proxy) override;
    void Test(const btTransform& pose, const btBoxShape& box, int index, const btCollisionObject* o);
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
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override;

private:
    btBroadphaseInterface& m_broadphase;
    const btCollisionObject* m_chassis;
};

}  // namespace engine
