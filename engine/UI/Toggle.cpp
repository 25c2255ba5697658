/*
 * Switches a toggle and its graphic together, and notifies only when the state really changes.
 */
#include "engine/UI/Toggle.h"

namespace engine {

void Toggle::ShowState() {
    if (Graphic* g = graphic.Get()) g->SetEnabled(m_isOn);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    m_isOn = on;
    ShowState();
}

void Toggle::SetIsOn(bool on) {
    if (on == m_isOn) return;
    // The graphic is updated first, so listeners find it already matching the state.
    SetIsOnWithoutNotify(on);
    onValueChanged.Invoke(m_isOn);
}

void Toggle::OnPointerClick(int button) {
    if (button == 0 && IsActiveAndEnabled() && IsInteractable()) SetIsOn(!m_isOn);
}

}  // namespace engine
