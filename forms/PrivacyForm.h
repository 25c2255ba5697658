#pragma once
// The game's privacy terms, in two modes:
//   consent  opened by ProcedurePrivacy (its user data) on a first start: the player agrees, which is stored in
//            "Setting.PrivacyAgree" and moves the chain on, or quits the game;
//   reading  opened without user data (the host could not show its privacy page): the player closes it.
// The terms are the template's text with the build's DevCompany put in for every "维洛拉网络科技有限公司".
#include <string>
#include <string_view>

#include "engine/Object.h"
#include "engine/SceneObject.h"
#include "engine/UI/Text.h"
#include "frame/UI/UGuiForm.h"

namespace VeloraGame {

class ProcedurePrivacyContract;

class PrivacyForm : public UGuiForm {
public:
    // The company name as the template's terms spell it.
    static constexpr std::string_view CompanyPlaceholder = "维洛拉网络科技有限公司";
    static constexpr int ClickSoundId = 10001;

    // The procedure that opened the form, or nullptr in reading mode.
    ProcedurePrivacyContract* _ProcedurePrivacy = nullptr;
    // Set in the template.
    engine::Ref<engine::SceneObject> _BtnAgree;
    engine::Ref<engine::SceneObject> _BtnOk;
    engine::Ref<engine::SceneObject> _BtnQuit;
    engine::Ref<engine::Text> _ContentText;

    // Consent mode (agree and quit shown, close hidden) when isFirst, reading mode otherwise.
    void Show(bool isFirst);

    // Button handlers, bound in the template.
    void OnBtnAgreeClick();
    void OnBtnOkClick();
    void OnBtnQuitClick();

    void OnInit(void* userData) override;
    void OnOpen(void* userData) override;

    // text with every whole occurrence of placeholder replaced by value.
    static std::string ReplaceAll(std::string text, std::string_view placeholder, std::string_view value);
};

}  // namespace VeloraGame
