/*
 * Records which pointers hover over and press a widget, and derives its state from those two lists
 * and its interactability. The handlers get no pointer id, so they ask the event system for the
 * current one while the event is being sent.
 */
#include "engine/UI/Selectable.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/UI/EventSystem.h"
#include "engine/UI/CanvasGroup.h"

namespace engine {

namespace {
// The pointer whose event is being sent.
int EventPointer() {
    Engine* e = Engine::TryGet();
    return e ? e->GetEventSystem().CurrentPointer() : 0;
}
void Add(std::vector<int>& list, int pointer) {
    if (std::find(list.begin(), list.end(), pointer) == list.end()) list.push_back(pointer);
}
}  // namespace

bool Selectable::IsInteractable() const { return interactable && CanvasGroup::EffectiveInteractable(GetSceneObject()); }

Selectable::State Selectable::CurrentState() const {
    // Disabled is tested first, so it hides a press or hover that is still recorded.
    if (!IsInteractable()) return State::Disabled;
    if (IsPressed()) return State::Pressed;
    return IsHovered() ? State::Highlighted : State::Normal;
}

void Selectable::OnPointerEnter() { Add(m_hoveredBy, EventPointer()); }

void Selectable::OnPointerExit() { std::erase(m_hoveredBy, EventPointer()); }

void Selectable::OnPointerDown(int button) {
    if (button == 0 && IsInteractable()) Add(m_pressedBy, EventPointer());
}

void Selectable::OnPointerUp(int button) {
    // Interactability is not asked here, so a widget disabled in mid-press still lets go of it.
    if (button == 0) std::erase(m_pressedBy, EventPointer());
}

void Selectable::OnDisable() {
    // Otherwise the widget could come back still hovered or pressed by pointers that had since
    // left.
    m_hoveredBy.clear();
    m_pressedBy.clear();
}

}  // namespace engine
