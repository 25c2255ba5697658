#pragma once
// Verifies the resources downloaded by earlier runs (every file hashed again; a damaged or half-written one is
// removed and the check lists it again) and goes on to ProcedureCheckResources. A verification whose result
// cannot be written stops the start-up (StartupProblem).
#include "frame/ProcedureBase.h"
#include "framework/GameEventArgs.h"

namespace VeloraGame {

class ProcedureVerifyResources : public ProcedureBase {
public:
    bool UseNativeDialog() const override { return false; }
    void OnEnter(ProcedureOwner& owner) override;
    void OnUpdate(ProcedureOwner& owner, float elapseSeconds, float realElapseSeconds) override;
    void OnLeave(ProcedureOwner& owner, bool isShutdown) override;

    int VerifiedCount() const { return m_VerifiedCount; }
    int DamagedCount() const { return m_DamagedCount; }

private:
    void OnResourceVerifyStart(void* sender, const framework::GameEventArgs& e);
    void OnResourceVerifySuccess(void* sender, const framework::GameEventArgs& e);
    void OnResourceVerifyFailure(void* sender, const framework::GameEventArgs& e);

    bool m_VerifyResourcesComplete = false;
    int m_VerifiedCount = 0;
    int m_DamagedCount = 0;
    ProcedureOwner* m_Owner = nullptr;
};

}  // namespace VeloraGame
