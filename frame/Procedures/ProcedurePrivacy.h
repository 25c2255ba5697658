#pragma once
// The privacy consent. Consent stored in "Setting.PrivacyAgree" moves on at once, without asking the host. On a
// first start a mini-game host always gets the privacy form; a native host is asked to show its own consent page
// ("privacy", first start) and gets the form when it cannot. The host's consent arrives as PrivacyEventArgs;
// the form calls EnterNext when the player agrees. A refusal keeps the chain waiting (the form's quit ends the
// game). Consent is stored and saved at once.
#include "frame/ProcedurePrivacyContract.h"
#include "framework/GameEventArgs.h"

namespace VeloraGame {

class ProcedurePrivacy : public ProcedurePrivacyContract {
public:
    void OnEnter(ProcedureOwner& owner) override;
    void OnLeave(ProcedureOwner& owner, bool isShutdown) override;
    // Mini-game host: the login; native host: the splash ad when the host wants it first, else the login.
    void EnterNext() override;

private:
    void OnPrivacyEvent(void* sender, const framework::GameEventArgs& e);
    void OpenPrivacyForm();

    ProcedureOwner* _ProcedureOwner = nullptr;
};

}  // namespace VeloraGame
