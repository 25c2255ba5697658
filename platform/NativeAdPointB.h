#pragma once
// A place on a screen that shows a limited native advertisement with a banner when it becomes active and
// leaves it on screen afterwards.
#include "engine/Component.h"

namespace VeloraGame {

class NativeAdPointB : public engine::Component {
public:
    void OnEnable() override;
};

}  // namespace VeloraGame
