/*
 * Starts the resource loader on entry and polls for its completion on update. The completion
 * callback only sets a flag; the state change itself is made from OnUpdate.
 */
#include "frame/Procedures/ProcedureInitResources.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "frame/BuiltinDataComponent.h"
#include "frame/GameEntry.h"
#include "frame/Procedures/ProcedurePreloadLaunchRes.h"
#include "framework/ResourceComponent.h"

namespace VeloraGame {

void ProcedureInitResources::OnEnter(ProcedureOwner& owner) {
    ProcedureBase::OnEnter(owner);
    // Cleared before InitResources is called: a completion reported during that call would
    // otherwise be wiped out, and OnUpdate would wait forever. It also drops the result of an
    // earlier entry.
    m_InitResourcesComplete = false;
    framework::ResourceComponent* resource = GameEntry::Resource();
    const BuiltinDataComponent* builtin = GameEntry::BuiltinData();
    if (!resource || !builtin || !builtin->BuildInfo()) return;
    auto type = builtin->BuildInfo()->UseAssetBundle ? framework::AssetLoadType::AssetBundle : framework::AssetLoadType::Resources;
    // The callback captures this, so the procedure must outlive the initialisation.
    if (!resource->InitResources(type, [this] { m_InitResourcesComplete = true; })) {
        // Nothing would ever complete: the start-up stops here, as it does for a build record that does not fit.
        engine::Log::Error("Start-up stopped: the resources cannot be initialised ({0})", resource->InitError());
        engine::Engine::Get().ReportStartupFailure("resources: " + resource->InitError());
    }
}

void ProcedureInitResources::OnUpdate(ProcedureOwner& owner, float elapseSeconds, float realElapseSeconds) {
    ProcedureBase::OnUpdate(owner, elapseSeconds, realElapseSeconds);
    if (!m_InitResourcesComplete) return;
    ChangeState<ProcedurePreloadLaunchRes>(owner);
}

}  // namespace VeloraGame
