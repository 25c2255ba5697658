/*
 * Runs the splash stage on the splash form, which receives this object as its user data and calls
 * EnterNext to end the stage. If the form cannot open, the stage waits in StartupProblem, whose
 * retry enters it again.
 */
#include "frame/Procedures/ProcedureSplash.h"

#include "engine/Log.h"
#include "frame/GameEntry.h"
#include "frame/Procedures/ProcedureHealth.h"
#include "frame/Procedures/StartupProblem.h"
#include "frame/UI/UIExtension.h"

namespace VeloraGame {

void ProcedureSplash::OnEnter(ProcedureOwner& owner) {
    ProcedureSplashContract::OnEnter(owner);
    _procedureOwner = &owner;
    if (!UIExtension::OpenUIForm(GameEntry::UI(), UIFormId::SplashForm, framework::AssetLoadType::Resources,
                                 static_cast<ProcedureSplashContract*>(this)))
        StartupProblem::Report("UI/UIForms/SplashForm", "the splash form (UIForm 100) could not be opened",
                               StartupProblem::Reenter(this, owner));
}

void ProcedureSplash::EnterNext() {
    // OnLeave clears the handle, so a call from a form that outlives the stage stops here.
    if (!_procedureOwner || _procedureOwner->CurrentState() != this) return;
    ChangeState<ProcedureHealth>(*_procedureOwner);
}

void ProcedureSplash::OnLeave(ProcedureOwner& owner, bool isShutdown) {
    _procedureOwner = nullptr;
    ProcedureSplashContract::OnLeave(owner, isShutdown);
}

}  // namespace VeloraGame
