#pragma once
// The health notice after the splash logos: the age-rating icon for the build's Age and the rights-holder and
// registration lines, over the template's notice text. Opened by ProcedureHealth (its user data), it stays for
// the build's HealthTime seconds of game time and then hands the chain on; opened without user data it stays
// until closed from outside. No buttons.
#include <string>

#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/UI/Image.h"
#include "engine/UI/Text.h"
#include "frame/UI/UGuiForm.h"

namespace VeloraGame {

class ProcedureHealthContract;

class HealthForm : public UGuiForm {
public:
    // Set in the template; the icon's sprite is replaced when the build's icon has loaded.
    engine::Ref<engine::Image> m_AgeImage;
    engine::Ref<engine::Text> _CopyrightInfoText;

    // The procedure that opened the form, or nullptr.
    ProcedureHealthContract* _ProcedureHealth = nullptr;

    // "著作权人：OWNER\n登记号：CODE".
    static std::string CopyrightInfo(const std::string& copyrightOwner, const std::string& registerCode);
    // The age icon's asset name without the sprite folder ("Icons/age_tips_12p").
    static std::string AgeIconName(int age);

    // Closes the form at once and calls the procedure's EnterNext. Called by name when the time is up.
    void EnterNext();

    void OnInit(void* userData) override;
    void OnOpen(void* userData) override;
    void OnClose(bool isShutdown, void* userData) override;

private:
    engine::Routine ScheduleEnterNext(float healthTime);
};

}  // namespace VeloraGame
