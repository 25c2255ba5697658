#pragma once
// Destroys its own object lifeTime seconds of game time after it starts (sparks, explosions, wrecks).
#include "engine/Component.h"
#include "engine/Routine.h"

class TimedObjectDestroyer : public engine::Component {
public:
    float lifeTime = 0.f;

    void Start() override;
    engine::Routine DestroyLater();
};
