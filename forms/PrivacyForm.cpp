#include "forms/PrivacyForm.h"

#include "frame/BuiltinDataComponent.h"
#include "frame/Constant.h"
#include "frame/GameEntry.h"
#include "frame/ProcedurePrivacyContract.h"
#include "framework/FrameworkComponent.h"
#include "framework/SettingComponent.h"
#include "platform/AdComponent.h"

namespace VeloraGame {

std::string PrivacyForm::ReplaceAll(std::string text, std::string_view placeholder, std::string_view value) {
    if (placeholder.empty()) return text;
    for (size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + value.size()))
        text.replace(at, placeholder.size(), value);
    return text;
}

void PrivacyForm::OnInit(void* userData) {
    UGuiForm::OnInit(userData);
    BuiltinDataComponent* builtinData = GameEntry::BuiltinData();
    const VeloraPCC::BuildInfo* buildInfo = builtinData ? builtinData->BuildInfo() : nullptr;
    if (engine::Text* content = _ContentText.Get(); content && buildInfo)
        content->SetText(ReplaceAll(content->text, CompanyPlaceholder, buildInfo->DevCompany));
}

void PrivacyForm::OnOpen(void* userData) {
    UGuiForm::OnOpen(userData);
    _ProcedurePrivacy = static_cast<ProcedurePrivacyContract*>(userData);
    Show(userData != nullptr);
}

void PrivacyForm::Show(bool isFirst) {
    if (_BtnAgree) _BtnAgree->SetActive(isFirst);
    if (_BtnQuit) _BtnQuit->SetActive(isFirst);
    if (_BtnOk) _BtnOk->SetActive(!isFirst);
}

void PrivacyForm::OnBtnAgreeClick() {
    PlayUISound(ClickSoundId);
    // Stored for good before anything else happens: a game killed right after this keeps the consent.
    if (framework::SettingComponent* setting = GameEntry::Setting()) {
        setting->SetBool(std::string(Constant::Setting::PrivacyAgree), true);
        setting->Save();
    }
    ProcedurePrivacyContract* procedure = _ProcedurePrivacy;
    Close(true);
    if (procedure) procedure->EnterNext();
}

void PrivacyForm::OnBtnOkClick() {
    PlayUISound(ClickSoundId);
    Close();
}

// Declining ends the game without storing anything, so the next start asks again.
void PrivacyForm::OnBtnQuitClick() {
    PlayUISound(ClickSoundId);
    // A mini-game host is asked to quit; a native application quits through the framework. Without an ad
    // component the platform counts as native.
    if (AdComponent* ad = GameEntry::Ad(); ad && ad->IsMiniGame()) {
        ad->Quit();
        return;
    }
    framework::FrameworkRegistry::Shutdown(framework::ShutdownType::Quit);
}

}  // namespace VeloraGame
