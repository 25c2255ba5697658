#pragma once
// The health notice: the health form calls EnterNext once the build's HealthTime is up. The form is opened with
// this procedure as its user data; leaving clears the handle, so a late EnterNext changes nothing.
#include "frame/ProcedureHealthContract.h"

namespace VeloraGame {

class ProcedureHealth : public ProcedureHealthContract {
public:
    void OnEnter(ProcedureOwner& owner) override;
    void OnLeave(ProcedureOwner& owner, bool isShutdown) override;
    // On to the preload of the game configuration.
    void EnterNext() override;

private:
    ProcedureOwner* _ProcedureOwner = nullptr;
};

}  // namespace VeloraGame
