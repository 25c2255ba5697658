#pragma once
// The health notice of the start-up chain: the health form calls EnterNext when its time is up. Entering and
// leaving come with the rest of the chain.
// Declared in frame/, below the forms that call it; what it does beyond this belongs to frame/Procedures/.
#include "frame/ProcedureBase.h"

namespace VeloraGame {

class ProcedureHealth : public ProcedureBase {
public:
    bool UseNativeDialog() const override { return false; }
    // On to the preload of the game configuration.
    virtual void EnterNext() {}
};

}  // namespace VeloraGame
