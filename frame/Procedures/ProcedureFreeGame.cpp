#include "frame/Procedures/ProcedureFreeGame.h"

#include <fmt/format.h>

#include "engine/Engine.h"
#include "frame/BuiltinDataComponent.h"
#include "frame/GameEntry.h"
#include "frame/Procedures/StartupProblem.h"

namespace VeloraGame {

void ProcedureFreeGame::OnEnter(ProcedureOwner& owner) {
    ProcedureBase::OnEnter(owner);
    const VeloraPCC::BuildInfo* buildInfo = GameEntry::BuiltinData() ? GameEntry::BuiltinData()->BuildInfo() : nullptr;
    const std::string scene = buildInfo ? buildInfo->FirstGameSceneName : std::string();
    // The engine names what is wrong with a scene it cannot load.
    if (!engine::Engine::Get().Scenes().LoadScene(scene))
        StartupProblem::Report(scene.empty() ? std::string("the first game scene") : scene,
                               fmt::format("the first game scene '{0}' (BuildInfo.FirstGameSceneName) cannot be loaded",
                                           scene));
}

}  // namespace VeloraGame
