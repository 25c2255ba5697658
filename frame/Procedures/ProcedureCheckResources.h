#pragma once
// Checks which resources of the version list are neither downloaded nor shipped in their listed version. With
// some to download it stores "UpdateResourceCount" and "UpdateResourceTotalCompressedLength" and goes on to
// ProcedureUpdateResources; with none it joins the start-up chain at ProcedurePreloadLaunchRes, so an updatable
// build still loads the form tables and the font and asks for privacy consent and shows the health notice.
#include <cstdint>

#include "frame/ProcedureBase.h"

namespace VeloraGame {

class ProcedureCheckResources : public ProcedureBase {
public:
    bool UseNativeDialog() const override { return false; }
    void OnEnter(ProcedureOwner& owner) override;
    void OnUpdate(ProcedureOwner& owner, float elapseSeconds, float realElapseSeconds) override;
    void OnLeave(ProcedureOwner& owner, bool isShutdown) override;

private:
    bool m_CheckResourcesComplete = false;
    bool m_NeedUpdateResources = false;
    int m_UpdateResourceCount = 0;
    std::int64_t m_UpdateResourceTotalCompressedLength = 0;
    ProcedureOwner* m_Owner = nullptr;
};

}  // namespace VeloraGame
