#pragma once
// Initialises the resource loader with the build's load type, then preloads what the start-up forms need.
#include "frame/ProcedureBase.h"

namespace VeloraGame {

class ProcedureInitResources : public ProcedureBase {
public:
    bool UseNativeDialog() const override { return false; }
    void OnEnter(ProcedureOwner& owner) override;
    void OnUpdate(ProcedureOwner& owner, float elapseSeconds, float realElapseSeconds) override;

private:
    bool m_InitResourcesComplete = false;
};

}  // namespace VeloraGame
