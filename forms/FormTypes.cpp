/*
 * Gives the form classes, their template-set fields and their callable methods the string names
 * under which the engine's type registry knows them. Add names the class, and the Field and Method
 * calls chained onto it pair a string with a member pointer. The compiler checks the pointer but
 * not the string, so renaming a member means changing the string here and whatever refers to it by
 * name together.
 */
#include "forms/FormTypes.h"

#include "engine/TypeRegistry.h"
#include "forms/DialogForm.h"
#include "forms/HealthForm.h"
#include "forms/MenuForm.h"
#include "forms/PrivacyForm.h"
#include "forms/SettingForm.h"
#include "forms/SplashForm.h"
#include "forms/UpdateResourceForm.h"

namespace VeloraGame {

void RegisterFormTypes() {
    auto& r = engine::TypeRegistry::Instance();
    r.Add<SplashForm>("VeloraGame.SplashForm")
        .Field("_LogoImage", &SplashForm::_LogoImage)
        .Field("_BgImage", &SplashForm::_BgImage);
    r.Add<PrivacyForm>("VeloraGame.PrivacyForm")
        .Field("_BtnAgree", &PrivacyForm::_BtnAgree)
        .Field("_BtnOk", &PrivacyForm::_BtnOk)
        .Field("_BtnQuit", &PrivacyForm::_BtnQuit)
        .Field("_ContentText", &PrivacyForm::_ContentText)
        .Method("Show", &PrivacyForm::Show)
        .Method("OnBtnAgreeClick", &PrivacyForm::OnBtnAgreeClick)
        .Method("OnBtnOkClick", &PrivacyForm::OnBtnOkClick)
        .Method("OnBtnQuitClick", &PrivacyForm::OnBtnQuitClick);
    // HealthForm reaches EnterNext through CallLater("EnterNext", ...), so the string registered
    // for that method has to equal the one used there and in CancelCalls.
    r.Add<HealthForm>("VeloraGame.HealthForm")
        .Field("m_AgeImage", &HealthForm::m_AgeImage)
        .Field("_CopyrightInfoText", &HealthForm::_CopyrightInfoText)
        .Method("EnterNext", &HealthForm::EnterNext);
    r.Add<UpdateResourceForm>("VeloraGame.UpdateResourceForm")
        .Field("m_DescriptionText", &UpdateResourceForm::m_DescriptionText)
        .Field("m_ProgressSlider", &UpdateResourceForm::m_ProgressSlider);
    r.Add<DialogForm>("VeloraGame.DialogForm")
        .Field("m_TitleText", &DialogForm::m_TitleText)
        .Field("m_MessageText", &DialogForm::m_MessageText)
        .Field("m_ModeObjects", &DialogForm::m_ModeObjects)
        .Field("m_ConfirmTexts", &DialogForm::m_ConfirmTexts)
        .Field("m_CancelTexts", &DialogForm::m_CancelTexts)
        .Field("m_OtherTexts", &DialogForm::m_OtherTexts)
        .Method("OnConfirmButtonClick", &DialogForm::OnConfirmButtonClick)
        .Method("OnCancelButtonClick", &DialogForm::OnCancelButtonClick)
        .Method("OnOtherButtonClick", &DialogForm::OnOtherButtonClick);
    // m_ProcedureMenu is filled from the user data in OnOpen, not by a template, so the class name
    // alone is registered.
    r.Add<MenuForm>("VeloraGame.MenuForm");
    r.Add<SettingForm>("VeloraGame.SettingForm");
}

}  // namespace VeloraGame
