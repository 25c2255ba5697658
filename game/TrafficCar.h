#pragma once
// A traffic car: inert until its road piece wakes it (isActive), then pushed straight ahead along its own forward
// axis by moveSpeed per second. It never steers or reacts to the player.
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class Rigidbody;
}

class TrafficCar : public engine::Component {
public:
    float moveSpeed = 0.f;
    engine::Ref<engine::Rigidbody> car;
    bool isActive = false;

    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    ~TrafficCar() override;

    // The traffic cars enabled on active objects now, for whatever watches the traffic go by (near misses).
    static const std::vector<TrafficCar*>& Live();
};
