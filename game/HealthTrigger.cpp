#include "game/HealthTrigger.h"

#include "engine/Engine.h"
#include "engine/Physics/Collider.h"
#include "game/FrontCrash.h"

void HealthTrigger::OnTriggerEnter(engine::Collider& other) {
    if (!other.GetSceneObject().CompareTag("Player")) return;
    // The car's crash rules sit on the object whose collider carries the tag.
    FrontCrash* crash = other.GetSceneObject().GetComponent<FrontCrash>();
    if (!crash) return;
    crash->ChargeHealth();
    engine::Engine::Get().Destroy(&GetSceneObject());
}
