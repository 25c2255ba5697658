/*
 * Runs the splash ad as an event-driven stage: OnEnter subscribes and asks for the ad, the
 * finished event leads to EnterNext, and EnterNext picks the following procedure. The stored owner
 * marks the stage as active between OnEnter and OnLeave.
 */
#include "frame/Procedures/ProcedureSplashAd.h"

#include "engine/Log.h"
#include "frame/Events/ShowSplashAdFinishedEventArgs.h"
#include "frame/GameEntry.h"
#include "frame/Procedures/ProcedureEvents.h"
#include "frame/Procedures/ProcedureLogin.h"
#include "frame/Procedures/ProcedureSplash.h"
#include "platform/AdComponent.h"

namespace VeloraGame {

void ProcedureSplashAd::OnEnter(ProcedureOwner& owner) {
    ProcedureBase::OnEnter(owner);
    // The owner and the subscription must be in place before ShowSplashAd, because the end can be
    // reported at once and EnterNext does nothing without an owner.
    _ProcedureOwner = &owner;
    ProcedureEvents::Subscribe(ShowSplashAdFinishedEventArgs::EventId,
                               framework::EventHandler::Bind(this, &ProcedureSplashAd::OnShowSplashAdFinishedEvent));
    AdComponent* ad = GameEntry::Ad();
    if (!ad) {
        engine::Log::Warning("ProcedureSplashAd: there is no ad component to show the splash ad; the start-up goes on "
                             "without it");
        EnterNext();
        return;
    }
    ad->ShowSplashAd();
}

void ProcedureSplashAd::OnShowSplashAdFinishedEvent(void*, const framework::GameEventArgs& e) {
    if (static_cast<const ShowSplashAdFinishedEventArgs&>(e).IsFinished()) EnterNext();
}

void ProcedureSplashAd::EnterNext() {
    if (!_ProcedureOwner || _ProcedureOwner->CurrentState() != this) return;
    // Asked again here because OnEnter also comes this way without an ad component; that case goes
    // to ProcedureSplash.
    AdComponent* ad = GameEntry::Ad();
    if (ad && ad->InitAdSdkAtFirst())
        ChangeState<ProcedureLogin>(*_ProcedureOwner);
    else
        ChangeState<ProcedureSplash>(*_ProcedureOwner);
}

void ProcedureSplashAd::OnLeave(ProcedureOwner& owner, bool isShutdown) {
    ProcedureEvents::Unsubscribe(ShowSplashAdFinishedEventArgs::EventId,
                                 framework::EventHandler::Bind(this, &ProcedureSplashAd::OnShowSplashAdFinishedEvent));
    _ProcedureOwner = nullptr;
    ProcedureBase::OnLeave(owner, isShutdown);
}

}  // namespace VeloraGame
