#pragma once
// The service panel: the three privacy pages, customer service and the more-games page of the host. The
// more-games button shows only when the host allows it, decided once when the panel starts.
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/SceneObject.h"

namespace VeloraGame {

class ServicePanel : public engine::Component {
public:
    // The more-games button.
    engine::Ref<engine::SceneObject> moreBtn;

    void Start() override;

    // Bound to the panel's buttons.
    void OnClickPolicy();
    void OnClickPersonal();
    void OnClickSDK();
    void OnClickConnect();
    void OnClickMoreGame();
};

}  // namespace VeloraGame
