#pragma once
// What the health form needs of the health notice step of the start-up chain: EnterNext, when its time is up.
// ProcedureHealth (frame/Procedures/) fulfils it and opens the form with itself, as this contract, for its user
// data.
#include "frame/ProcedureBase.h"

namespace VeloraGame {

class ProcedureHealthContract : public ProcedureBase {
public:
    bool UseNativeDialog() const override { return false; }
    // On to the preload of the game configuration. Changes nothing once the procedure is no longer current.
    virtual void EnterNext() = 0;
};

}  // namespace VeloraGame
