#pragma once
// What the splash form needs of the splash step of the start-up chain: EnterNext, when its logo sequence ends.
// ProcedureSplash (frame/Procedures/) fulfils it and opens the form with itself, as this contract, for its user
// data. Dialogs asked for while it is current are served natively.
#include "frame/ProcedureBase.h"

namespace VeloraGame {

class ProcedureSplashContract : public ProcedureBase {
public:
    bool UseNativeDialog() const override { return true; }
    // On to the health notice. Changes nothing once the procedure is no longer current.
    virtual void EnterNext() = 0;
};

}  // namespace VeloraGame
