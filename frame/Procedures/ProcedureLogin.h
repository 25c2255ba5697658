#pragma once
// The login. On a native host the host logs in (a host without a login reports success itself); on a mini-game
// host the remote switch is fetched instead, which ends the same way. The chain moves on with the first
// LoginCompleteEventArgs, whatever its Success; on a mini-game host the platform's statistics SDK is started first.
#include "frame/ProcedureBase.h"
#include "framework/GameEventArgs.h"

namespace VeloraGame {

class ProcedureLogin : public ProcedureBase {
public:
    bool UseNativeDialog() const override { return false; }
    void OnEnter(ProcedureOwner& owner) override;
    void OnLeave(ProcedureOwner& owner, bool isShutdown) override;
    // The splash logos on a mini-game host or when the splash ad came first; otherwise the splash ad when the
    // switch is on, else the splash logos. Changes nothing once the procedure is no longer current.
    void EnterNext();

private:
    void OnInitSwitchComplete(void* sender, const framework::GameEventArgs& e);
    void StartSwitch();

    ProcedureOwner* _ProcedureOwner = nullptr;
};

}  // namespace VeloraGame
