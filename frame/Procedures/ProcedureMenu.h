#pragma once
// The procedure of the menu scene, current from the garage on. On enter it starts the heartbeat, switches the
// engine's informational log output off (warnings, errors and the run's trace file stay on: they are the only
// signal of a failing host) and loops the host's ads when the switch is on. Leaving (the framework shutting down)
// switches the informational output back on.
#include "frame/ProcedureBase.h"

namespace VeloraGame {

class ProcedureMenu : public ProcedureBase {
public:
    bool UseNativeDialog() const override { return false; }
    void OnEnter(ProcedureOwner& owner) override;
    void OnLeave(ProcedureOwner& owner, bool isShutdown) override;
};

}  // namespace VeloraGame
