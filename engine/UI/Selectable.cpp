#include "engine/UI/Selectable.h"

#include "engine/SceneObject.h"
#include "engine/UI/CanvasGroup.h"

namespace engine {

bool Selectable::IsInteractable() const { return interactable && CanvasGroup::EffectiveInteractable(GetSceneObject()); }

Selectable::State Selectable::CurrentState() const {
    if (!IsInteractable()) return State::Disabled;
    if (m_pressed) return State::Pressed;
    return m_hovered ? State::Highlighted : State::Normal;
}

void Selectable::OnPointerDown(int button) {
    if (button == 0 && IsInteractable()) m_pressed = true;
}

void Selectable::OnPointerUp(int button) {
    if (button == 0) m_pressed = false;
}

void Selectable::OnDisable() {
    m_hovered = false;
    m_pressed = false;
}

}  // namespace engine
