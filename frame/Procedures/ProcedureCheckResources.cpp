/*
 * Starts one resource check and keeps its answer in fields until the next update. The callback
 * only records counts and sets m_CheckResourcesComplete; OnUpdate reads them and picks the next
 * procedure. After an error the flag stays false and the chain waits here.
 */
#include "frame/Procedures/ProcedureCheckResources.h"

#include "engine/Log.h"
#include "frame/GameEntry.h"
#include "frame/Procedures/ProcedurePreloadLaunchRes.h"
#include "frame/Procedures/ProcedureUpdateResources.h"
#include "frame/Procedures/StartupProblem.h"
#include "framework/ResourceComponent.h"

namespace VeloraGame {

// All results are reset first, since a retry enters the same object again and must not act on the
// previous answer.
void ProcedureCheckResources::OnEnter(ProcedureOwner& owner) {
    ProcedureBase::OnEnter(owner);
    m_Owner = &owner;
    m_CheckResourcesComplete = false;
    m_NeedUpdateResources = false;
    m_UpdateResourceCount = 0;
    m_UpdateResourceTotalCompressedLength = 0;
    framework::ResourceComponent* resource = GameEntry::Resource();
    if (!resource) {
        StartupProblem::Report("the resources", "the resource check needs the resource loader");
        return;
    }
    resource->CheckResources([this](const framework::CheckResourcesResult& r) {
        // The callback can outlive the visit; OnLeave clears m_Owner, so a late answer is dropped
        // here.
        if (!m_Owner) return;
        if (!r.error.empty()) {
            StartupProblem::Report("the resources", "the resources could not be checked: " + r.error,
                                   StartupProblem::Reenter(this, *m_Owner));
            return;
        }
        // With 3 resources to update this is true and the count 3 is handed on; with 0 the
        // download step is skipped.
        m_NeedUpdateResources = r.updateCount > 0;
        m_UpdateResourceCount = r.updateCount;
        m_UpdateResourceTotalCompressedLength = r.updateTotalCompressedLength;
        m_CheckResourcesComplete = true;
        engine::Log::Info("Check resources complete, {0} resources need to update, compressed length is {1}, "
                          "{2} downloaded copies removed",
                          r.updateCount, r.updateTotalCompressedLength, r.removedCount);
    });
}

void ProcedureCheckResources::OnUpdate(ProcedureOwner& owner, float elapseSeconds, float realElapseSeconds) {
    ProcedureBase::OnUpdate(owner, elapseSeconds, realElapseSeconds);
    if (!m_CheckResourcesComplete) return;
    if (m_NeedUpdateResources) {
        // Stored before the change of state so the next procedure finds both values when it is
        // entered. The length is 64 bits wide because a sum of file sizes can exceed what an int
        // holds.
        owner.SetData<int>("UpdateResourceCount", m_UpdateResourceCount);
        owner.SetData<std::int64_t>("UpdateResourceTotalCompressedLength", m_UpdateResourceTotalCompressedLength);
        ChangeState<ProcedureUpdateResources>(owner);
    } else {
        ChangeState<ProcedurePreloadLaunchRes>(owner);
    }
}

void ProcedureCheckResources::OnLeave(ProcedureOwner& owner, bool isShutdown) {
    m_Owner = nullptr;
    ProcedureBase::OnLeave(owner, isShutdown);
}

}  // namespace VeloraGame
