#pragma once
// A widget the pointer can work: it follows hover and press, and does nothing while it cannot be interacted with
// (its own interactable flag, or any canvas group above it that is not interactable). The state is kept for the
// renderer's tints.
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
    bool IsHovered() const { return m_hovered; }
    bool IsPressed() const { return m_pressed; }
    State CurrentState() const;

    void OnPointerEnter() override { m_hovered = true; }
    void OnPointerExit() override { m_hovered = false; }
    void OnPointerDown(int button) override;
    void OnPointerUp(int button) override;
    void OnDisable() override;

private:
    bool m_hovered = false;
    bool m_pressed = false;
};

}  // namespace engine
