/*
 * Fetches the version list with the lengths and hash codes kept in the owner's data. The loader
 * answers through two callbacks: success sets a flag that OnUpdate turns into the change to
 * ProcedureVerifyResources, failure offers to enter this state again. Both ignore an answer that
 * comes after OnLeave has cleared m_Owner.
 */
#include "frame/Procedures/ProcedureUpdateVersion.h"

#include <fmt/format.h>

#include "engine/Log.h"
#include "frame/GameEntry.h"
#include "frame/Procedures/ProcedureVerifyResources.h"
#include "frame/Procedures/StartupProblem.h"
#include "framework/ResourceComponent.h"

namespace VeloraGame {

// The callbacks are built once and reused by each entry. They capture this, so the object must
// stay at its address while a download can still answer.
ProcedureUpdateVersion::ProcedureUpdateVersion() {
    m_UpdateVersionListCallbacks.success = [this](const std::string& path, const std::string& uri) {
        OnUpdateVersionListSuccess(path, uri);
    };
    m_UpdateVersionListCallbacks.failure = [this](const std::string& uri, const std::string& error) {
        OnUpdateVersionListFailure(uri, error);
    };
}

void ProcedureUpdateVersion::OnEnter(ProcedureOwner& owner) {
    ProcedureBase::OnEnter(owner);
    m_Owner = &owner;
    // A retry enters the same object again; the flag must be false so that OnUpdate waits for the
    // new download.
    m_UpdateVersionComplete = false;
    framework::ResourceComponent* resource = GameEntry::Resource();
    if (!resource) {
        // No retry is passed, as entering again would not supply a loader.
        StartupProblem::Report("the version list", "the version list download needs the resource loader");
        return;
    }
    resource->UpdateVersionList(owner.GetData<int>("VersionListLength"), owner.GetData<int>("VersionListHashCode"),
                                owner.GetData<int>("VersionListCompressedLength"),
                                owner.GetData<int>("VersionListCompressedHashCode"), m_UpdateVersionListCallbacks);
}

void ProcedureUpdateVersion::OnUpdate(ProcedureOwner& owner, float elapseSeconds, float realElapseSeconds) {
    ProcedureBase::OnUpdate(owner, elapseSeconds, realElapseSeconds);
    if (m_UpdateVersionComplete) ChangeState<ProcedureVerifyResources>(owner);
}

void ProcedureUpdateVersion::OnLeave(ProcedureOwner& owner, bool isShutdown) {
    m_Owner = nullptr;
    ProcedureBase::OnLeave(owner, isShutdown);
}

void ProcedureUpdateVersion::OnUpdateVersionListSuccess(const std::string& downloadPath, const std::string& downloadUri) {
    if (!m_Owner) return;
    // Only the flag is set here, which keeps the state change out of the loader's callback.
    m_UpdateVersionComplete = true;
    engine::Log::Info("Update version list from '{0}' success: {1}", downloadUri, downloadPath);
}

void ProcedureUpdateVersion::OnUpdateVersionListFailure(const std::string& downloadUri, const std::string& errorMessage) {
    if (!m_Owner) return;
    StartupProblem::Report("the version list",
                           fmt::format("the version list from '{0}' could not be updated: {1}", downloadUri, errorMessage),
                           StartupProblem::Reenter(this, *m_Owner));
}

}  // namespace VeloraGame
