#pragma once
// A pop-up whose backdrop comes and goes with it.
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/SceneObject.h"

namespace VeloraGame {

class PopUpsManager : public engine::Component {
public:
    // The backdrop.
    engine::Ref<engine::SceneObject> bg;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace VeloraGame
