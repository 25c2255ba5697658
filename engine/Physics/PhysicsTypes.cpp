/*
 * Describes the physics components to the type registry by name, with pointers to their fields and
 * methods.
 */
#include "engine/Physics/PhysicsTypes.h"

#include "engine/Physics/Collider.h"
#include "engine/Physics/Rigidbody.h"
#include "engine/Physics/WheelCollider.h"
#include "engine/TypeRegistry.h"

namespace engine {

void RegisterPhysicsTypes() {
    // The static's initialiser runs on the first call only, which is what makes further calls
    // harmless.
    static const bool done = [] {
        auto& r = TypeRegistry::Instance();
        r.Add<Collider>("engine.Collider").Field("isTrigger", &Collider::isTrigger).Field("center", &Collider::center);
        // The isTrigger and center fields come through the base, so they are not listed again.
        r.Add<BoxCollider>("engine.BoxCollider").Base<Collider>().Field("size", &BoxCollider::size);
        r.Add<Rigidbody>("engine.Rigidbody")
            .Field("mass", &Rigidbody::mass)
            .Field("drag", &Rigidbody::drag)
            .Field("angularDrag", &Rigidbody::angularDrag)
            .Field("useGravity", &Rigidbody::useGravity)
            .Field("isKinematic", &Rigidbody::isKinematic)
            .Method("WakeUp", &Rigidbody::WakeUp)
            .Method("Sleep", &Rigidbody::Sleep);
        // Only the wheel's settings are listed; steerAngle, motorTorque and brakeTorque, which
        // PreStep also reads each step, are not.
        r.Add<WheelCollider>("engine.WheelCollider")
            .Field("radius", &WheelCollider::radius)
            .Field("suspensionDistance", &WheelCollider::suspensionDistance)
            .Field("suspensionStiffness", &WheelCollider::suspensionStiffness)
            .Field("damping", &WheelCollider::damping)
            .Field("friction", &WheelCollider::friction)
            .Field("rollInfluence", &WheelCollider::rollInfluence)
            .Field("center", &WheelCollider::center);
        return true;
    }();
    (void)done;
}

}  // namespace engine
