#include "game/TrafficCar.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Physics/Rigidbody.h"

void TrafficCar::Start() { car = GetComponent<engine::Rigidbody>(); }

void TrafficCar::Update() {
    // A body parked far behind the player takes no push, so there is nothing to work out for it.
    if (!isActive || !car || car->IsParked()) return;
    car->AddForce(car->GetTransform().Forward() * moveSpeed * engine::Engine::Get().GetTime().DeltaTime());
}

namespace {
std::vector<TrafficCar*>& Cars() {
    static std::vector<TrafficCar*> cars;  // the main thread's only
    return cars;
}
}  // namespace

const std::vector<TrafficCar*>& TrafficCar::Live() { return Cars(); }

void TrafficCar::OnEnable() {
    if (std::find(Cars().begin(), Cars().end(), this) == Cars().end()) Cars().push_back(this);
}

void TrafficCar::OnDisable() { std::erase(Cars(), this); }

TrafficCar::~TrafficCar() { std::erase(Cars(), this); }
