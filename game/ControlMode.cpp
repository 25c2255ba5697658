#include "game/ControlMode.h"

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/UI/Text.h"
#include "game/InputSystem.h"

void ControlMode::Start() {
    engine::Engine& engine = engine::Engine::Get();
    const InputSystem* input = inputSystem.Get();
    const bool sceneMobile = input && input->controllType == ControllType::Mobile;
    Apply(sceneMobile || engine.Options().mobile || engine.GetInput().TouchSeen());
}

void ControlMode::Update() {
    engine::Engine& engine = engine::Engine::Get();
    const engine::Input& input = engine.GetInput();
    if (!m_mobile && input.TouchSeen() && input.TouchCount() > 0) {
        Apply(true);
        // The touch that brought the controls up went down on nothing: it is put down again where it is, so it
        // works the control now under it from the next frame on.
        engine::Input& feed = engine.GetInput();
        for (int finger : input.Touches()) {
            const glm::vec2 at = input.PointerPosition(finger);
            feed.QueuePointerLeave(finger);
            feed.QueuePointerMove(at.x, at.y, finger);
            feed.QueuePointerButton(0, true, finger);
        }
        return;
    }
    if (m_mobile && !engine.Options().mobile)
        for (const std::string& key : keyboardKeys)
            if (input.GetKeyDown(key)) {
                Apply(false);
                return;
            }
}

void ControlMode::Apply(bool mobile) {
    m_mobile = mobile;
    if (InputSystem* input = inputSystem.Get()) input->controllType = mobile ? ControllType::Mobile : ControllType::Keyboard;
    if (engine::SceneObject* controls = mobileControls.Get()) controls->SetActive(mobile);
    if (engine::Text* help = helpText.Get()) help->SetText(mobile ? mobileHelp : keyboardHelp);
}
