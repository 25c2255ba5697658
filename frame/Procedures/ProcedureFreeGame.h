#pragma once
// A free game (BuildInfo.IsBaseGame false): the engine scene named by BuildInfo.FirstGameSceneName replaces the
// current scene, and this procedure stays current for the rest of the run; the game scenes drive themselves from
// there. A scene that is not in the build list, or one that fails to load, stops the start-up (StartupProblem).
#include <memory>

#include "frame/ProcedureBase.h"

namespace engine {
class AsyncOperation;
}

namespace VeloraGame {

class ProcedureFreeGame : public ProcedureBase {
public:
    bool UseNativeDialog() const override { return false; }
    void OnEnter(ProcedureOwner& owner) override;
    void OnUpdate(ProcedureOwner& owner, float elapseSeconds, float realElapseSeconds) override;

private:
    std::shared_ptr<engine::AsyncOperation> m_Load;
};

}  // namespace VeloraGame
