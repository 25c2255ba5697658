/*
 * Entering the menu changes several things, but this OnLeave puts back only the informational log
 * output; it does not touch the heartbeat or the ad loop.
 */
#include "frame/Procedures/ProcedureMenu.h"

#include "engine/Log.h"
#include "frame/GameEntry.h"
#include "online/HeartbeatComponent.h"
#include "platform/AdComponent.h"

namespace VeloraGame {

void ProcedureMenu::OnEnter(ProcedureOwner& owner) {
    ProcedureBase::OnEnter(owner);
    if (HeartbeatComponent* heartbeat = GameEntry::Heartbeat())
        heartbeat->StartHeartbeat();
    else
        engine::Log::Warning("ProcedureMenu: there is no heartbeat component; the network is not watched in this run");
    engine::Log::SetInfoEnabled(false);
    // Called with either value, so a switch that is off also turns the looping off.
    if (AdComponent* ad = GameEntry::Ad()) ad->SetIsLoopAd(ad->SwitchEnable());
}

void ProcedureMenu::OnLeave(ProcedureOwner& owner, bool isShutdown) {
    engine::Log::SetInfoEnabled(true);
    ProcedureBase::OnLeave(owner, isShutdown);
}

}  // namespace VeloraGame
