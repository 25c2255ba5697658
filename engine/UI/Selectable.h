#pragma once
// A widget the pointer can work: it follows hover and press, and does nothing while it cannot be interacted with
// (its own interactable flag, or any canvas group above it that is not interactable). The state is kept for the
// renderer's tints. Several pointers may hover and press it at once (two fingers): it is hovered while any
// pointer is over it and pressed while any holds a press on it.
#include <vector>

#include "engine/Component.h"
#include "engine/UI/PointerHandler.h"

namespace engine {

class Selectable : public Component, public PointerHandler {
public:
    enum class State { Normal, Highlighted, Pressed, Disabled };

    bool interactable = true;

    void SetInteractable(bool value) { interactable = value; }
    // Its own flag, and every enabled canvas group from its object up allows interaction.
    bool IsInteractable() const;
    bool IsHovered() const { return !m_hoveredBy.empty(); }
    bool IsPressed() const { return !m_pressedBy.empty(); }
    State CurrentState() const;

    void OnPointerEnter() override;
    void OnPointerExit() override;
    void OnPointerDown(int button) override;
    void OnPointerUp(int button) override;
    void OnDisable() override;

private:
    std::vector<int> m_hoveredBy, m_pressedBy;  // the pointers over it, and holding a primary press on it
};

}  // namespace engine
