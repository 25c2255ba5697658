#include "game/TrafficCar.h"

#include "engine/Engine.h"
#include "engine/Physics/Rigidbody.h"

void TrafficCar::Start() { car = GetComponent<engine::Rigidbody>(); }

void TrafficCar::Update() {
    // Parked far behind the player, the car's tree is out of the update lists, so this runs only while it drives.
    if (!isActive || !car) return;
    car->AddForce(car->GetTransform().Forward() * moveSpeed * engine::Engine::Get().GetTime().DeltaTime());
}
