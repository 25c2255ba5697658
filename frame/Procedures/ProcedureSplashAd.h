#pragma once
// The host's splash advertisement: asked for on enter; the chain moves on when the host reports its end
// (ShowSplashAdFinishedEventArgs with IsFinished; an unfinished one keeps it waiting). A host that cannot show
// it reports the end at once (the platform's fallback).
#include "frame/ProcedureBase.h"
#include "framework/GameEventArgs.h"

namespace VeloraGame {

class ProcedureSplashAd : public ProcedureBase {
public:
    bool UseNativeDialog() const override { return false; }
    void OnEnter(ProcedureOwner& owner) override;
    void OnLeave(ProcedureOwner& owner, bool isShutdown) override;
    // The login when the host wants the splash ad before it, else the splash logos. Changes nothing once the
    // procedure is no longer current.
    void EnterNext();

private:
    void OnShowSplashAdFinishedEvent(void* sender, const framework::GameEventArgs& e);

    ProcedureOwner* _ProcedureOwner = nullptr;
};

}  // namespace VeloraGame
