#include "game/TrafficCar.h"

#include "engine/Engine.h"
#include "engine/Physics/Rigidbody.h"

void TrafficCar::Start() { car = GetComponent<engine::Rigidbody>(); }

void TrafficCar::Update() {
    // A body parked far behind the player takes no push, so there is nothing to work out for it.
    if (!isActive || !car || car->IsParked()) return;
    car->AddForce(car->GetTransform().Forward() * moveSpeed * engine::Engine::Get().GetTime().DeltaTime());
}
