/*
 * Starts the load of the first game scene on enter, then polls the operation each update until it
 * is done. Nothing here changes state, so the chain ends in this procedure.
 */
#include "frame/Procedures/ProcedureFreeGame.h"

#include <fmt/format.h>

#include "engine/Engine.h"
#include "engine/SceneManager.h"
#include "frame/BuiltinDataComponent.h"
#include "frame/GameEntry.h"
#include "frame/Procedures/StartupProblem.h"

namespace VeloraGame {

void ProcedureFreeGame::OnEnter(ProcedureOwner& owner) {
    ProcedureBase::OnEnter(owner);
    const VeloraPCC::BuildInfo* buildInfo = GameEntry::BuiltinData() ? GameEntry::BuiltinData()->BuildInfo() : nullptr;
    // Without a build record the name is empty; the report below then uses a general description
    // as its subject.
    const std::string scene = buildInfo ? buildInfo->FirstGameSceneName : std::string();
    m_Load = engine::Engine::Get().Scenes().LoadSceneAsync(scene, engine::LoadMode::Single);
}

void ProcedureFreeGame::OnUpdate(ProcedureOwner& owner, float elapseSeconds, float realElapseSeconds) {
    ProcedureBase::OnUpdate(owner, elapseSeconds, realElapseSeconds);
    // After the operation has been released this returns at once, so later updates cost nothing.
    if (!m_Load || !m_Load->IsDone()) return;
    // The engine has logged what is wrong with the scene.
    if (m_Load->Failed())
        StartupProblem::Report(m_Load->SceneName().empty() ? std::string("the first game scene") : m_Load->SceneName(),
                               fmt::format("the first game scene '{0}' (BuildInfo.FirstGameSceneName) cannot be loaded: {1}",
                                           m_Load->SceneName(), m_Load->Error()));
    // Released after success and failure alike, so a failed load is reported once and not on every
    // update.
    m_Load.reset();
}

}  // namespace VeloraGame
