#include "frame/Procedures/ProcedureMenu.h"

#include "engine/Log.h"
#include "frame/GameEntry.h"
#include "platform/AdComponent.h"

namespace VeloraGame {

void ProcedureMenu::OnEnter(ProcedureOwner& owner) {
    ProcedureBase::OnEnter(owner);
    engine::Log::SetInfoEnabled(false);
    if (AdComponent* ad = GameEntry::Ad()) ad->SetIsLoopAd(ad->SwitchEnable());
}

void ProcedureMenu::OnLeave(ProcedureOwner& owner, bool isShutdown) {
    engine::Log::SetInfoEnabled(true);
    ProcedureBase::OnLeave(owner, isShutdown);
}

}  // namespace VeloraGame
