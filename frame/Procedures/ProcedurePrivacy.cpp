/*
 * Gets the player's consent once and remembers it in the settings. A stored consent goes straight
 * on; otherwise the host's page or the game's own form asks, and an agreeing PrivacyEventArgs
 * leads through OnPrivacyEvent to EnterNext.
 */
#include "frame/Procedures/ProcedurePrivacy.h"

#include <string>

#include "engine/Log.h"
#include "frame/Constant.h"
#include "frame/Events/PrivacyEventArgs.h"
#include "frame/GameEntry.h"
#include "frame/Procedures/ProcedureEvents.h"
#include "frame/Procedures/ProcedureLogin.h"
#include "frame/Procedures/ProcedureSplashAd.h"
#include "frame/Procedures/StartupProblem.h"
#include "frame/UI/UIExtension.h"
#include "framework/SettingComponent.h"
#include "platform/AdComponent.h"

namespace VeloraGame {

void ProcedurePrivacy::OnEnter(ProcedureOwner& owner) {
    ProcedurePrivacyContract::OnEnter(owner);
    _ProcedureOwner = &owner;
    // Subscribed before either page is opened, so the answer finds its handler.
    ProcedureEvents::Subscribe(PrivacyEventArgs::EventId, framework::EventHandler::Bind(this, &ProcedurePrivacy::OnPrivacyEvent));

    framework::SettingComponent* setting = GameEntry::Setting();
    if (setting && setting->GetBool(std::string(Constant::Setting::PrivacyAgree), false)) {
        EnterNext();
        return;
    }
    AdComponent* ad = GameEntry::Ad();
    if (!ad || ad->IsMiniGame()) {
        OpenPrivacyForm();
        return;
    }
    // True: the host shows its own consent page and answers with OnPrivacyAgreed.
    if (!ad->PrivacyPolicy(std::string(Constant::Privacy::PrivacyPolicy), true)) OpenPrivacyForm();
}

void ProcedurePrivacy::OpenPrivacyForm() {
    // The user data is handed over as the contract type, so its receiver must read it back as that
    // type and not as ProcedurePrivacy.
    if (!UIExtension::OpenUIForm(GameEntry::UI(), UIFormId::PrivacyForm, framework::AssetLoadType::Resources,
                                 static_cast<ProcedurePrivacyContract*>(this)))
        StartupProblem::Report("UI/UIForms/PrivacyForm", "the privacy form (UIForm 101) could not be opened",
                               StartupProblem::Reenter(this, *_ProcedureOwner));
}

void ProcedurePrivacy::OnPrivacyEvent(void*, const framework::GameEventArgs& e) {
    auto& privacy = static_cast<const PrivacyEventArgs&>(e);
    // A refusal saves nothing and changes no state; the procedure goes on waiting for a consent.
    if (!privacy.IsAgree()) return;
    if (framework::SettingComponent* setting = GameEntry::Setting()) {
        setting->SetBool(std::string(Constant::Setting::PrivacyAgree), true);
        // Saved before moving on, so the next start takes the short way in OnEnter.
        setting->Save();
    }
    EnterNext();
}

void ProcedurePrivacy::EnterNext() {
    // A second answer, or one after leaving, ends here. The direct call from OnEnter relies on the
    // owner already naming this procedure as its current state.
    if (!_ProcedureOwner || _ProcedureOwner->CurrentState() != this) return;
    AdComponent* ad = GameEntry::Ad();
    if (ad && ad->IsMiniGame()) {
        // A mini-game host logs in first, whatever InitAdSdkAtFirst says.
        ChangeState<ProcedureLogin>(*_ProcedureOwner);
    } else if (ad && ad->InitAdSdkAtFirst()) {
        ChangeState<ProcedureSplashAd>(*_ProcedureOwner);
    } else {
        ChangeState<ProcedureLogin>(*_ProcedureOwner);
    }
}

void ProcedurePrivacy::OnLeave(ProcedureOwner& owner, bool isShutdown) {
    ProcedureEvents::Unsubscribe(PrivacyEventArgs::EventId, framework::EventHandler::Bind(this, &ProcedurePrivacy::OnPrivacyEvent));
    _ProcedureOwner = nullptr;
    ProcedurePrivacyContract::OnLeave(owner, isShutdown);
}

}  // namespace VeloraGame
