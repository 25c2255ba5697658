#pragma once
// The race help panel: shown in races until it has once stayed for its full ten seconds ("FirstHelp").
#include "engine/Component.h"
#include "engine/Routine.h"

class StartingHelp : public engine::Component {
public:
    void Start() override;
    engine::Routine disableHelp();
};
