#pragma once
// The procedure of a game scene other than the menu scene: it has nothing of its own to do.
#include "frame/ProcedureBase.h"

namespace VeloraGame {

class ProcedureMain : public ProcedureBase {
public:
    bool UseNativeDialog() const override { return false; }
};

}  // namespace VeloraGame
