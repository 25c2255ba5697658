#pragma once
// What the privacy form needs of the privacy step of the start-up chain: EnterNext, once the player has agreed in
// the form's consent mode. ProcedurePrivacy (frame/Procedures/) fulfils it and opens the form with itself, as this
// contract, for its user data. Dialogs asked for while it is current are served natively.
#include "frame/ProcedureBase.h"

namespace VeloraGame {

class ProcedurePrivacyContract : public ProcedureBase {
public:
    bool UseNativeDialog() const override { return true; }
    // On to the splash advertisement or the login. Changes nothing once the procedure is no longer current.
    virtual void EnterNext() = 0;
};

}  // namespace VeloraGame
