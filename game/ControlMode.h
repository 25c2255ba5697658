#pragma once
// Chooses the race's controls for the device in hand. On a phone (a finger has touched the screen, or the run was
// started with --mobile) the steering comes from the on-screen buttons: the input component is switched to its
// Mobile mode and the steering buttons are shown, and a finger already down works the button under it. A steering
// key pressed in a run without --mobile switches back to the keyboard and hides them. The help panel's text names
// the controls of the mode in use.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/SceneObject.h"

namespace engine {
class Text;
}
class InputSystem;

class ControlMode : public engine::Component {
public:
    engine::Ref<InputSystem> inputSystem;
    engine::Ref<engine::SceneObject> mobileControls;  // the on-screen steering
    engine::Ref<engine::Text> helpText;
    std::string keyboardHelp;
    std::string mobileHelp;
    std::vector<std::string> keyboardKeys = {"LeftArrow", "RightArrow", "A", "D"};

    void Start() override;
    void Update() override;

    bool IsMobile() const { return m_mobile; }

private:
    void Apply(bool mobile);
    bool m_mobile = false;
};
