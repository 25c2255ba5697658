#include "game/TrafficCar.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Physics/Rigidbody.h"

void TrafficCar::Start() { car = GetComponent<engine::Rigidbody>(); }

void TrafficCar::Update() {
    // Parked far behind the player, the car's tree is out of the update lists, so this runs only while it drives.
    if (!isActive || !car) return;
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
