#pragma once
// A button that acts for as long as it is held, for on-screen controls such as steering: every frame while the
// primary button is held on it (pressed on it, not yet released, wherever the pointer has gone since), it invokes
// onHold; every frame while it is not held, onRelease (or only once, in the frame it is let go, when
// releaseEveryFrame is off). onPress runs once at the moment a press lands on it, for controls that act on the
// touch rather than on letting go (a boost). Each pointer presses on its own: a second finger on a held button
// presses it again.
//
// Buttons that share a non-empty group act as one control: the group's onRelease calls run only while none of
// them is held, and only once a frame (by the group's first button on the list), so letting go of "left" while
// "right" is held does not pull the value back to centre. Nothing is invoked while the button is not interactable,
// and a button that stops being interactable while held counts as let go.
#include <string>

#include "engine/UI/EventList.h"
#include "engine/UI/Selectable.h"

namespace engine {

class HoldButton : public Selectable {
public:
    EventList onPress;
    EventList onHold;
    EventList onRelease;
    bool releaseEveryFrame = true;
    std::string group;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnPointerDown(int button) override;
    ~HoldButton() override;

    // Held by the pointer and interactable.
    bool IsHeld() const;

private:
    bool m_wasHeld = false;
};

}  // namespace engine
