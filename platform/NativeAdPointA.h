#pragma once
// A place on a screen that shows a native advertisement with a banner while it is active; leaving takes both
// the banner and the native advertisement down.
#include "engine/Component.h"

namespace VeloraGame {

class NativeAdPointA : public engine::Component {
public:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace VeloraGame
