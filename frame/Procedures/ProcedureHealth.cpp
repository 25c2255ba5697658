/*
 * Opens the health form and then waits for the form to call EnterNext, which moves the chain on to
 * ProcedurePreload. There is no timing here.
 */
#include "frame/Procedures/ProcedureHealth.h"

#include "engine/Log.h"
#include "frame/GameEntry.h"
#include "frame/Procedures/ProcedurePreload.h"
#include "frame/Procedures/StartupProblem.h"
#include "frame/UI/UIExtension.h"

namespace VeloraGame {

void ProcedureHealth::OnEnter(ProcedureOwner& owner) {
    ProcedureHealthContract::OnEnter(owner);
    _ProcedureOwner = &owner;
    // The cast hands the form a pointer of the contract type it expects as user data, not one of
    // this class.
    if (!UIExtension::OpenUIForm(GameEntry::UI(), UIFormId::HealthForm, framework::AssetLoadType::Resources,
                                 static_cast<ProcedureHealthContract*>(this)))
        StartupProblem::Report("UI/UIForms/HealthForm", "the health form (UIForm 102) could not be opened",
                               StartupProblem::Reenter(this, owner));
}

void ProcedureHealth::EnterNext() {
    // A form can call late. The null test comes first because OnLeave clears the owner.
    if (!_ProcedureOwner || _ProcedureOwner->CurrentState() != this) return;
    ChangeState<ProcedurePreload>(*_ProcedureOwner);
}

void ProcedureHealth::OnLeave(ProcedureOwner& owner, bool isShutdown) {
    _ProcedureOwner = nullptr;
    ProcedureHealthContract::OnLeave(owner, isShutdown);
}

}  // namespace VeloraGame
