#pragma once
// The health pickup: the player's car driving through it gets its starting health back.
#include "engine/Component.h"

class HealthTrigger : public engine::Component {
public:
    void OnTriggerEnter(engine::Collider& other) override;
};
