#pragma once
// The privacy consent of the start-up chain: the privacy form, opened in its consent mode, calls EnterNext once
// the player has agreed. Dialogs asked for meanwhile are served natively. Entering and leaving come with the
// rest of the chain.
// Declared in frame/, below the forms that call it; what it does beyond this belongs to frame/Procedures/.
#include "frame/ProcedureBase.h"

namespace VeloraGame {

class ProcedurePrivacy : public ProcedureBase {
public:
    bool UseNativeDialog() const override { return true; }
    // On to the splash advertisement or the login.
    virtual void EnterNext() {}
};

}  // namespace VeloraGame
