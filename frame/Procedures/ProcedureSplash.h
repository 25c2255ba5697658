#pragma once
// The splash logos: the splash form plays them and calls EnterNext when its logo sequence ends. The form is
// opened with this procedure as its user data; leaving clears the handle, so a late EnterNext changes nothing.
#include "frame/ProcedureSplashContract.h"

namespace VeloraGame {

class ProcedureSplash : public ProcedureSplashContract {
public:
    void OnEnter(ProcedureOwner& owner) override;
    void OnLeave(ProcedureOwner& owner, bool isShutdown) override;
    // On to the health notice.
    void EnterNext() override;

private:
    ProcedureOwner* _procedureOwner = nullptr;
};

}  // namespace VeloraGame
