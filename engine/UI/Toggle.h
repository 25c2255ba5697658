#pragma once
// An on/off switch: a primary click flips it while it is interactable. onValueChanged gets the new state whenever
// it changes. The optional graphic (a checkmark) is enabled while it is on.
#include "engine/Object.h"
#include "engine/UI/EventList.h"
#include "engine/UI/Graphic.h"
#include "engine/UI/Selectable.h"

namespace engine {

void RegisterUiTypes();

class Toggle : public Selectable {
public:
    BoolEventList onValueChanged;
    Ref<Graphic> graphic;

    bool IsOn() const { return m_isOn; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    void Awake() override { ShowState(); }
    void OnPointerClick(int button) override;

private:
    friend void RegisterUiTypes();
    void ShowState();
    bool m_isOn = false;
};

}  // namespace engine
