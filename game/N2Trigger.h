#pragma once
// The boost pickup: the player's car driving through it fills the boost bar again.
#include "engine/Component.h"

class N2Trigger : public engine::Component {
public:
    void OnTriggerEnter(engine::Collider& other) override;
};
