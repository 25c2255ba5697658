#include "frame/Procedures/ProcedureLogin.h"

#include "engine/Log.h"
#include "frame/Events/LoginCompleteEventArgs.h"
#include "frame/GameEntry.h"
#include "frame/Procedures/ProcedureEvents.h"
#include "frame/Procedures/ProcedureSplash.h"
#include "frame/Procedures/ProcedureSplashAd.h"
#include "framework/EventComponent.h"
#include "framework/ReferencePool.h"
#include "online/SwitchComponent.h"
#include "platform/AdComponent.h"
#include "platform/MiniGamePlatformBase.h"

namespace VeloraGame {

namespace {

bool IsMiniGame() {
    AdComponent* ad = GameEntry::Ad();
    return ad && ad->IsMiniGame();
}

}  // namespace

void ProcedureLogin::OnEnter(ProcedureOwner& owner) {
    ProcedureBase::OnEnter(owner);
    _ProcedureOwner = &owner;
    ProcedureEvents::Subscribe(LoginCompleteEventArgs::EventId,
                               framework::EventHandler::Bind(this, &ProcedureLogin::OnInitSwitchComplete));
    AdComponent* ad = GameEntry::Ad();
    if (!ad) {
        engine::Log::Warning("ProcedureLogin: there is no ad component to log in through; the start-up goes on as "
                             "logged in");
        EnterNext();
        return;
    }
    if (ad->IsMiniGame())
        StartSwitch();
    else
        ad->Login(nullptr);
}

// The remote switch fetch with the build's MiniGameInfo. It ends in LoginCompleteEventArgs like a login: the
// switch helper fires it when a step fails, the platform's login when the sequence has gone through. A fetch that
// cannot start (no switch component, no record, no helper) ends the same way at once, so that the start-up never
// waits for an answer that cannot come.
void ProcedureLogin::StartSwitch() {
    SwitchComponent* switchComponent = GameEntry::Switch();
    if (switchComponent && switchComponent->InitFromBuiltinData()) return;
    engine::Log::Warning("ProcedureLogin: the remote switch could not be fetched ({0}); the start-up goes on as "
                         "after a failed fetch (the switch stays off)",
                         switchComponent ? "the switch sequence did not start" : "there is no switch component");
    auto* done = framework::ReferencePool::Acquire<LoginCompleteEventArgs>();
    done->Fill(false);
    if (framework::EventComponent* events = GameEntry::Event())
        events->Fire(this, done);
    else
        framework::ReferencePool::Release(done);
}

void ProcedureLogin::OnInitSwitchComplete(void*, const framework::GameEventArgs&) {
    if (!_ProcedureOwner || _ProcedureOwner->CurrentState() != this) return;
    if (IsMiniGame())
        if (auto* platform = dynamic_cast<MiniGamePlatformBase*>(GameEntry::Ad()->CurrentGamePlatform()))
            platform->InitUmaSDK();
    EnterNext();
}

void ProcedureLogin::EnterNext() {
    if (!_ProcedureOwner || _ProcedureOwner->CurrentState() != this) return;
    AdComponent* ad = GameEntry::Ad();
    if (!ad || ad->IsMiniGame() || ad->InitAdSdkAtFirst())
        ChangeState<ProcedureSplash>(*_ProcedureOwner);
    else if (ad->SwitchEnable())
        ChangeState<ProcedureSplashAd>(*_ProcedureOwner);
    else
        ChangeState<ProcedureSplash>(*_ProcedureOwner);
}

void ProcedureLogin::OnLeave(ProcedureOwner& owner, bool isShutdown) {
    ProcedureEvents::Unsubscribe(LoginCompleteEventArgs::EventId,
                                 framework::EventHandler::Bind(this, &ProcedureLogin::OnInitSwitchComplete));
    _ProcedureOwner = nullptr;
    ProcedureBase::OnLeave(owner, isShutdown);
}

}  // namespace VeloraGame
