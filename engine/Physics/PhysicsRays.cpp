/*
 * Runs exact ray tests for wheels and for world raycasts. The broadphase hands over objects whose
 * bounds the ray may cross, and a callback tests their boxes one by one, keeping the smallest
 * fraction so far, so candidates may arrive in whatever order. Both callers read the callback
 * afterwards: the wheels copy it into Bullet's result, the world turns the object and child index
 * back into a collider.
 */
#include "engine/Physics/PhysicsRays.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/Physics/PhysicsWorld.h"
#include "engine/SceneObject.h"

namespace engine {

BoxRay::BoxRay(const btVector3& from, const btVector3& to, bool triggers, const btCollisionObject* skip)
    : from(from), to(to), hitTriggers(triggers), ignored(skip) {
    // The broadphase walks its tree with these values, so they must be set before rayTest. A zero
    // component gets a large finite inverse instead of a division by zero.
    btVector3 direction = (to - from).normalized();
    for (int i = 0; i < 3; ++i) {
        m_rayDirectionInverse[i] = direction[i] == 0.f ? btScalar(BT_LARGE_FLOAT) : 1.f / direction[i];
        m_signs[i] = m_rayDirectionInverse[i] < 0.f;
    }
    m_lambda_max = direction.dot(to - from);
}

bool BoxRay::process(const btBroadphaseProxy* proxy) {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o == ignored || (!hitTriggers && !o->hasContactResponse())) return true;
    const btCollisionShape* shape = o->getCollisionShape();
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
        Test(o->getWorldTransform(), *static_cast<const btBoxShape*>(shape), -1, o);
    } else if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
        auto* compound = static_cast<const btCompoundShape*>(shape);
        // Child boxes are placed by the object's pose times their own; the child index is kept so
        // that a hit can be traced to its collider.
        for (int i = 0; i < compound->getNumChildShapes(); ++i)
            if (compound->getChildShape(i)->getShapeType() == BOX_SHAPE_PROXYTYPE)
                Test(o->getWorldTransform() * compound->getChildTransform(i),
                     *static_cast<const btBoxShape*>(compound->getChildShape(i)), i, o);
    }
    return true;
}

void BoxRay::Test(const btTransform& pose, const btBoxShape& box, int index, const btCollisionObject* o) {
    const btTransform inverse = pose.inverse();
    const btVector3 a = inverse * from, d = inverse * to - a;
    const btVector3 half = box.getHalfExtentsWithMargin();
    float enter = 0.f, leave = 1.f, sign = 0.f;
    int axis = -1;
    for (int k = 0; k < 3; ++k) {
        // A ray parallel to this pair of faces is either outside them, a miss, or not limited by
        // them; dividing by d would blow up.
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
    // An equal fraction keeps the earlier hit, and as fraction starts at 1, a box touched just at
    // the ray's end is not hit.
    if (axis < 0 || enter >= fraction) return;  // starting inside counts as no hit
    fraction = enter;
    hit = o;
    part = index;
    btVector3 n(0, 0, 0);
    n[axis] = sign;
    normal = pose.getBasis() * n;
}

void* WheelRaycaster::castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) {
    BoxRay ray(from, to, false, m_chassis);
    m_broadphase.rayTest(from, to, ray);
    if (!ray.HasHit()) return nullptr;
    result.m_hitPointInWorld = ray.Point();
    result.m_hitNormalInWorld = ray.normal;
    result.m_distFraction = ray.fraction;
    return const_cast<btCollisionObject*>(ray.hit);
}

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& hit,
                           bool hitTriggers) {
    // Places and builds what was queued since the last step, so a new collider can be hit at once.
    ProcessPending();
    float length = glm::length(direction);
    if (!(length > 0.f) || !(maxDistance > 0.f) || !std::isfinite(maxDistance)) {
        // The ray needs a finite end point, so an infinite distance becomes 1e6.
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
    Collider* c = a->PartAt(ray.part);
    if (!c) c = a->parts.empty() ? nullptr : a->parts[0];
    hit.point = ToGlm(ray.Point());
    hit.normal = glm::normalize(ToGlm(ray.normal));
    hit.distance = ray.fraction * maxDistance;
    hit.collider = c;
    hit.rigidbody = a->kind == PhysicsActor::Kind::Body ? a->body : nullptr;
    hit.gameObject = c ? &c->GetSceneObject() : a->object;
    return true;
}

}  // namespace engine
