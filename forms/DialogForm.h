#pragma once
// The application's message box with one, two or three buttons, opened through UIExtension::OpenDialog with a
// DialogParams as its user data. It shows the layout of the request's mode, its title, message and button
// labels (the dictionary's defaults for empty ones), pauses the game while it is open if asked, and runs the
// pressed button's action with the request's user data before closing. Everything taken from a request is
// cleared on close, so the reused form starts clean.
#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/SceneObject.h"
#include "engine/UI/Text.h"
#include "frame/UI/DialogParams.h"
#include "frame/UI/UGuiForm.h"

namespace VeloraGame {

class DialogForm : public UGuiForm {
public:
    static constexpr const char* ConfirmTextKey = "Dialog.ConfirmButton";
    static constexpr const char* CancelTextKey = "Dialog.CancelButton";
    static constexpr const char* OtherTextKey = "Dialog.OtherButton";

    // Set in the template.
    engine::Ref<engine::Text> m_TitleText;
    engine::Ref<engine::Text> m_MessageText;
    // One button layout per mode: element i serves mode i + 1.
    std::vector<engine::Ref<engine::SceneObject>> m_ModeObjects;
    // The labels of every layout.
    std::vector<engine::Ref<engine::Text>> m_ConfirmTexts;
    std::vector<engine::Ref<engine::Text>> m_CancelTexts;
    std::vector<engine::Ref<engine::Text>> m_OtherTexts;

    int DialogMode() const { return m_DialogMode; }
    // Whether the game was paused for this dialog.
    bool PauseGame() const { return m_PauseGame; }
    void* UserData() const { return m_UserData; }

    // Button handlers, bound in the template.
    void OnConfirmButtonClick();
    void OnCancelButtonClick();
    void OnOtherButtonClick();

    // The user data must be a DialogParams or nothing (then the form shows what it had).
    void OnOpen(void* userData) override;
    void OnClose(bool isShutdown, void* userData) override;

private:
    void Press(const DialogParams::Action& action);
    void ShowMode(int mode);
    static void SetLabels(const std::vector<engine::Ref<engine::Text>>& labels, const std::string& text,
                          const char* defaultKey);
    void ResetLabels();

    int m_DialogMode = 1;
    bool m_PauseGame = false;
    void* m_UserData = nullptr;
    DialogParams::Action m_OnClickConfirm;
    DialogParams::Action m_OnClickCancel;
    DialogParams::Action m_OnClickOther;
};

}  // namespace VeloraGame
