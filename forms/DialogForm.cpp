/*
 * Fills a reusable dialog from a request when it opens and empties it when it closes. OnOpen
 * copies the request's texts, actions and user data into the form, the three button handlers all
 * go through Press, and OnClose undoes the pause and the copies. An action may close the form
 * itself, so Press checks the form's state afterwards.
 */
#include "forms/DialogForm.h"

#include "frame/GameEntry.h"
#include "framework/BaseComponent.h"
#include "framework/UI/UIForm.h"
#include "framework/LocalizationComponent.h"

namespace VeloraGame {

namespace {

// Without a localization component the result is empty, so a default label shows blank.
std::string Localized(const char* key) {
    framework::LocalizationComponent* localization = GameEntry::Localization();
    return localization ? localization->GetString(key) : std::string();
}

void SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
    if (text) text->SetText(value);
}

}  // namespace

void DialogForm::OnOpen(void* userData) {
    UGuiForm::OnOpen(userData);
    // The cast checks nothing: any other type passed as user data would be misread.
    const auto* dialogParams = static_cast<const DialogParams*>(userData);
    if (!dialogParams) return;

    m_DialogMode = dialogParams->Mode;
    ShowMode(m_DialogMode);
    SetText(m_TitleText, dialogParams->Title);
    SetText(m_MessageText, dialogParams->Message);

    // Remembered so that OnClose resumes the game only if this dialog asked for the pause.
    m_PauseGame = dialogParams->PauseGame;
    if (m_PauseGame) {
        if (framework::BaseComponent* base = GameEntry::Base()) base->PauseGame();
    }

    m_OnClickConfirm = dialogParams->OnClickConfirm;
    SetLabels(m_ConfirmTexts, dialogParams->ConfirmText, ConfirmTextKey);
    m_OnClickCancel = dialogParams->OnClickCancel;
    SetLabels(m_CancelTexts, dialogParams->CancelText, CancelTextKey);
    m_OnClickOther = dialogParams->OnClickOther;
    SetLabels(m_OtherTexts, dialogParams->OtherText, OtherTextKey);

    // Only the pointer is kept, so its target must still exist when a button is pressed.
    m_UserData = dialogParams->UserData;
}

void DialogForm::ShowMode(int mode) {
    // Mode 2 shows element 1 and hides the others; a mode with no matching element hides them all.
    for (size_t i = 0; i < m_ModeObjects.size(); ++i)
        if (engine::SceneObject* layout = m_ModeObjects[i].Get()) layout->SetActive(int(i) + 1 == mode);
}

void DialogForm::SetLabels(const std::vector<engine::Ref<engine::Text>>& labels, const std::string& text,
                           const char* defaultKey) {
    const std::string shown = text.empty() ? Localized(defaultKey) : text;
    for (const auto& label : labels) SetText(label, shown);
}

void DialogForm::ResetLabels() {
    SetLabels(m_ConfirmTexts, {}, ConfirmTextKey);
    SetLabels(m_CancelTexts, {}, CancelTextKey);
    SetLabels(m_OtherTexts, {}, OtherTextKey);
}

void DialogForm::OnConfirmButtonClick() { Press(m_OnClickConfirm); }
void DialogForm::OnCancelButtonClick() { Press(m_OnClickCancel); }
void DialogForm::OnOtherButtonClick() { Press(m_OnClickOther); }

// The action runs first, with the request's user data; the form closes after it unless the action closed it.
void DialogForm::Press(const DialogParams::Action& action) {
    if (action) {
        const DialogParams::Action run = action;  // the close below clears the stored one
        run(m_UserData);
    }
    if (UIForm() && UIForm()->IsOpen()) Close(true);
}

void DialogForm::OnClose(bool isShutdown, void* userData) {
    // Must run before m_PauseGame is cleared below.
    if (m_PauseGame) {
        if (framework::BaseComponent* base = GameEntry::Base()) base->ResumeGame();
    }
    m_DialogMode = 1;
    SetText(m_TitleText, {});
    SetText(m_MessageText, {});
    m_PauseGame = false;
    m_UserData = nullptr;
    ResetLabels();
    m_OnClickConfirm = nullptr;
    m_OnClickCancel = nullptr;
    m_OnClickOther = nullptr;
    UGuiForm::OnClose(isShutdown, userData);
}

}  // namespace VeloraGame
