#pragma once
// Registers the physics components with the type registry ("engine.BoxCollider", "engine.Rigidbody",
// "engine.WheelCollider"). The engine calls it when it is created; more calls do nothing.
namespace engine {

void RegisterPhysicsTypes();

}  // namespace engine
