#pragma once
// The entrance procedure: reads the build records and the launch settings, then moves on to the resources.
#include "frame/ProcedureBase.h"

namespace VeloraGame {

class ProcedureLaunch : public ProcedureBase {
public:
    bool UseNativeDialog() const override { return false; }
    void OnEnter(ProcedureOwner& owner) override;
    void OnUpdate(ProcedureOwner& owner, float elapseSeconds, float realElapseSeconds) override;

private:
    void InitLanguageSettings();
    void InitCurrentVariant();
    void InitSoundSettings();
    bool m_Stopped = false;
};

}  // namespace VeloraGame
