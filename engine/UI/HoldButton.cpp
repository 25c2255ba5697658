/*
 * Keeps the enabled hold buttons in one shared list, which Update searches to decide which button
 * of a group invokes onRelease.
 */
#include "engine/UI/HoldButton.h"

#include <algorithm>
#include <vector>

#include "engine/SceneObject.h"

namespace engine {

namespace {
// Holds plain pointers in the order of enabling, so both OnDisable and the destructor must remove
// the button.
std::vector<HoldButton*>& Buttons() {
    static std::vector<HoldButton*> list;
    return list;
}
}  // namespace

void HoldButton::OnEnable() {
    if (std::find(Buttons().begin(), Buttons().end(), this) == Buttons().end()) Buttons().push_back(this);
}

void HoldButton::OnDisable() {
    Selectable::OnDisable();
    std::erase(Buttons(), this);
}

HoldButton::~HoldButton() { std::erase(Buttons(), this); }

void HoldButton::OnPointerDown(int button) {
    Selectable::OnPointerDown(button);
    if (button == 0 && IsActiveAndEnabled() && IsInteractable()) onPress.Invoke();
}

bool HoldButton::IsHeld() const { return IsPressed() && IsInteractable(); }

void HoldButton::Update() {
    if (!IsInteractable()) return;
    if (IsHeld()) {
        onHold.Invoke();
        m_wasHeld = true;
        return;
    }
    // True only in the first interactable update after a held one.
    const bool justReleased = m_wasHeld;
    m_wasHeld = false;
    if (!releaseEveryFrame && !justReleased) return;
    if (!group.empty()) {
        // The group lets go only when none of its buttons is held, and says so once.
        const HoldButton* first = nullptr;
        for (const HoldButton* b : Buttons()) {
            if (b->group != group || !b->IsActiveAndEnabled()) continue;
            if (b->IsHeld()) return;
            // With left and right both free, only the one enabled first invokes onRelease each
            // frame. When releaseEveryFrame is off, the button just let go does it itself,
            // whatever its place.
            if (!first && b->IsInteractable()) first = b;
        }
        if (releaseEveryFrame && first != this) return;
    }
    onRelease.Invoke();
}

}  // namespace engine
