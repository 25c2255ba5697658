/*
 * Has the loader verify the stored resources and counts the outcome. OnEnter subscribes to the
 * verify events and starts the run; the events update the two counters, and the final callback
 * sets the flag on which OnUpdate logs the totals and moves on. Damaged files are counted and
 * logged but do not stop the chain, whereas a failed final result does.
 */
#include "frame/Procedures/ProcedureVerifyResources.h"

#include "engine/Log.h"
#include "frame/GameEntry.h"
#include "frame/Procedures/ProcedureCheckResources.h"
#include "frame/Procedures/ProcedureEvents.h"
#include "frame/Procedures/StartupProblem.h"
#include "framework/ResourceComponent.h"
#include "framework/ResourceEvents.h"

namespace VeloraGame {

using framework::EventHandler;

void ProcedureVerifyResources::OnEnter(ProcedureOwner& owner) {
    ProcedureBase::OnEnter(owner);
    m_Owner = &owner;
    m_VerifyResourcesComplete = false;
    // Reset on each entry, so that a retry does not add its results to those of the run before.
    m_VerifiedCount = m_DamagedCount = 0;
    // The handlers must be in place before VerifyResources is called, or results reported during
    // that call would be missing from the counts.
    ProcedureEvents::Subscribe(framework::ResourceVerifyStartEventArgs::EventId,
                               EventHandler::Bind(this, &ProcedureVerifyResources::OnResourceVerifyStart));
    ProcedureEvents::Subscribe(framework::ResourceVerifySuccessEventArgs::EventId,
                               EventHandler::Bind(this, &ProcedureVerifyResources::OnResourceVerifySuccess));
    ProcedureEvents::Subscribe(framework::ResourceVerifyFailureEventArgs::EventId,
                               EventHandler::Bind(this, &ProcedureVerifyResources::OnResourceVerifyFailure));
    framework::ResourceComponent* resource = GameEntry::Resource();
    if (!resource) {
        StartupProblem::Report("the resources", "the verification needs the resource loader");
        return;
    }
    resource->VerifyResources([this](bool ok) {
        // A result that comes after the state was left is dropped; m_Owner is also needed below to
        // build the retry.
        if (!m_Owner) return;
        // This is about the run as a whole and not about single files, which are reported through
        // the failure event. Retry runs the entire verification again.
        if (!ok) {
            StartupProblem::Report("the resources", "the verified resources could not be recorded",
                                   StartupProblem::Reenter(this, *m_Owner));
            return;
        }
        m_VerifyResourcesComplete = true;
    });
}

void ProcedureVerifyResources::OnUpdate(ProcedureOwner& owner, float elapseSeconds, float realElapseSeconds) {
    ProcedureBase::OnUpdate(owner, elapseSeconds, realElapseSeconds);
    // Waits for the final callback, so the totals logged are those of the finished run.
    if (!m_VerifyResourcesComplete) return;
    engine::Log::Info("Verify resources complete: {0} intact, {1} damaged", m_VerifiedCount, m_DamagedCount);
    ChangeState<ProcedureCheckResources>(owner);
}

void ProcedureVerifyResources::OnLeave(ProcedureOwner& owner, bool isShutdown) {
    // These three pairs must match the subscriptions in OnEnter; one left behind would count twice
    // after the next entry.
    ProcedureEvents::Unsubscribe(framework::ResourceVerifyStartEventArgs::EventId,
                                 EventHandler::Bind(this, &ProcedureVerifyResources::OnResourceVerifyStart));
    ProcedureEvents::Unsubscribe(framework::ResourceVerifySuccessEventArgs::EventId,
                                 EventHandler::Bind(this, &ProcedureVerifyResources::OnResourceVerifySuccess));
    ProcedureEvents::Unsubscribe(framework::ResourceVerifyFailureEventArgs::EventId,
                                 EventHandler::Bind(this, &ProcedureVerifyResources::OnResourceVerifyFailure));
    m_Owner = nullptr;
    ProcedureBase::OnLeave(owner, isShutdown);
}

void ProcedureVerifyResources::OnResourceVerifyStart(void*, const framework::GameEventArgs& e) {
    const auto& ne = static_cast<const framework::ResourceVerifyStartEventArgs&>(e);
    engine::Log::Info("Start verify resources: {0} resources, {1} bytes", ne.Count(), ne.TotalLength());
}

void ProcedureVerifyResources::OnResourceVerifySuccess(void*, const framework::GameEventArgs&) { ++m_VerifiedCount; }

void ProcedureVerifyResources::OnResourceVerifyFailure(void*, const framework::GameEventArgs& e) {
    const auto& ne = static_cast<const framework::ResourceVerifyFailureEventArgs&>(e);
    // One event stands for one damaged resource, and the warning names it; the closing log line
    // gives just the number.
    ++m_DamagedCount;
    engine::Log::Warning("Verify resource '{0}' failure: {1}", ne.ResourceName(), ne.ErrorMessage());
}

}  // namespace VeloraGame
