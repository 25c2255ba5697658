/*
 * Sends button 0 clicks through Press, which invokes onClick only when allowed.
 */
#include "engine/UI/Button.h"

namespace engine {

void Button::Press() {
    if (IsActiveAndEnabled() && IsInteractable()) onClick.Invoke();
}

void Button::OnPointerClick(int button) {
    if (button == 0) Press();
}

}  // namespace engine
