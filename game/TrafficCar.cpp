#include "game/TrafficCar.h"

#include "engine/Engine.h"
#include "engine/Physics/Rigidbody.h"

void TrafficCar::Start() { car = GetComponent<engine::Rigidbody>(); }

void TrafficCar::Update() {
    if (!isActive || !car) return;
    car->AddForce(car->GetTransform().Forward() * moveSpeed * engine::Engine::Get().GetTime().DeltaTime());
}
