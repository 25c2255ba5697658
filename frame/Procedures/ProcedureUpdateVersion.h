#pragma once
// Downloads the version list announced by the version check (the four values it stored) and goes on to
// ProcedureVerifyResources once it is verified and kept. A download that fails, or a list that does not match its
// lengths and hashes, stops the start-up (StartupProblem: retry downloads it again, or quit).
#include <string>

#include "frame/ProcedureBase.h"
#include "framework/ResourceUpdater.h"

namespace VeloraGame {

class ProcedureUpdateVersion : public ProcedureBase {
public:
    ProcedureUpdateVersion();
    bool UseNativeDialog() const override { return false; }
    void OnEnter(ProcedureOwner& owner) override;
    void OnUpdate(ProcedureOwner& owner, float elapseSeconds, float realElapseSeconds) override;
    void OnLeave(ProcedureOwner& owner, bool isShutdown) override;

private:
    void OnUpdateVersionListSuccess(const std::string& downloadPath, const std::string& downloadUri);
    void OnUpdateVersionListFailure(const std::string& downloadUri, const std::string& errorMessage);

    bool m_UpdateVersionComplete = false;
    framework::UpdateVersionListCallbacks m_UpdateVersionListCallbacks;
    ProcedureOwner* m_Owner = nullptr;
};

}  // namespace VeloraGame
