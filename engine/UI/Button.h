#pragma once
// A button: a primary click on it, while it is interactable, invokes onClick.
#include "engine/UI/EventList.h"
#include "engine/UI/Selectable.h"

namespace engine {

class Button : public Selectable {
public:
    EventList onClick;

    // What a click does: onClick, if the button is active, enabled and interactable.
    void Press();
    void OnPointerClick(int button) override;
};

}  // namespace engine
