#pragma once
// The splash logos of the start-up chain: the splash form runs them and calls EnterNext when its logo sequence
// ends. Dialogs asked for meanwhile are served natively. Entering and leaving come with the rest of the chain.
// Declared in frame/, below the forms that call it; what it does beyond this belongs to frame/Procedures/.
#include "frame/ProcedureBase.h"

namespace VeloraGame {

class ProcedureSplash : public ProcedureBase {
public:
    bool UseNativeDialog() const override { return true; }
    // On to the health notice.
    virtual void EnterNext() {}
};

}  // namespace VeloraGame
