#pragma once
// A free game (BuildInfo.IsBaseGame false): the engine scene named by BuildInfo.FirstGameSceneName replaces the
// current scene, and this procedure stays current for the rest of the run; the game scenes drive themselves from
// there. A scene that is not in the build list stops the start-up (StartupProblem).
#include "frame/ProcedureBase.h"

namespace VeloraGame {

class ProcedureFreeGame : public ProcedureBase {
public:
    bool UseNativeDialog() const override { return false; }
    void OnEnter(ProcedureOwner& owner) override;
};

}  // namespace VeloraGame
