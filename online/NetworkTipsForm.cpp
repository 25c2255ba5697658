/*
 * Drives the dialog through three prebuilt tweens and one heartbeat event. OnInit builds the
 * tweens paused; OnOpen subscribes and plays the show tween, whose completion enables Try. Try
 * sends a heartbeat, and its result comes back through OnHeartbeatValidEvent, which either shows
 * the tips again or starts the hide tween. The hide tween's completion sets a flag and closes the
 * form, and OnClose reads that flag to start the heartbeat again.
 */
#include "online/NetworkTipsForm.h"

#include <glm/glm.hpp>

#include "engine/Transform.h"
#include "frame/Events/HeartbeatValidEventArgs.h"
#include "frame/GameEntry.h"
#include "framework/EventComponent.h"
#include "framework/FrameworkComponent.h"
#include "online/HeartbeatComponent.h"
#include "platform/AdComponent.h"
#include "tween/EngineTweens.h"

namespace VeloraGame {

using tween::Ease;

void NetworkTipsForm::OnInit(void* userData) {
    UGuiForm::OnInit(userData);
    InitAnim();
}

void NetworkTipsForm::InitAnim() {
    // The tween callbacks capture this reference instead of the bare pointer and test it before
    // use, so a completion that finds no form does nothing.
    engine::Ref<NetworkTipsForm> self(this);
    if (engine::SceneObject* bg = m_TipsBg.Get()) {
        engine::Transform& transform = bg->GetTransform();
        transform.SetLocalScale({0.f, 0.f, 0.f});

        tween::Tween& show = tween::DoScale(transform, glm::vec3{1.f, 1.f, 1.f}, 0.4f).SetEase(Ease::OutBounce);
        show.OnComplete([self] {
            if (self && self->m_ButtonTry) self->m_ButtonTry->SetInteractable(true);
        });
        // Without auto-kill the finished tween is kept for the next ShowTips to restart; paused,
        // it does not run before the form opens.
        show.SetAutoKill(false).Pause();
        _TipsShowTween = &show;

        tween::Tween& hide = tween::DoScale(transform, glm::vec3{0.f, 0.f, 0.f}, 0.2f).SetEase(Ease::InBounce);
        hide.OnComplete([self] {
            if (!self) return;
            // The heartbeat starts again once the form has faded out and closed: a beat that failed twice while it
            // was still fading could open no new form, and the heartbeat would stay stopped without one.
            self->m_restartHeartbeatOnClose = true;
            self->Close();
        });
        hide.SetAutoKill(false).Pause();
        _TipsHideTween = &hide;
    }
    if (engine::SceneObject* rings = _Rings.Get()) {
        engine::Transform& transform = rings->GetTransform();
        tween::Sequence& sequence = tween::Manager().CreateSequence();
        sequence.SetTarget(rings);
        sequence.Append(tween::DoScale(transform, glm::vec3{0.f, 0.f, 0.f}, 1.f));
        sequence.Append(tween::DoScale(transform, glm::vec3{1.f, 1.f, 1.f}, 1.f));
        // Join runs the turn alongside the growing step, so one loop takes 2 s: 1 s shrinking,
        // then 1 s growing and turning together.
        sequence.Join(tween::DoLocalRotate(transform, glm::vec3{0.f, 360.f, 0.f}, 1.f, tween::RotateMode::Fast)
                          .SetEase(Ease::OutCirc));
        sequence.SetLoops(-1).SetAutoKill(false).Pause();
        _RingsSequence = &sequence;
    }
}

void NetworkTipsForm::OnOpen(void* userData) {
    UGuiForm::OnOpen(userData);
    Subscribe(true);
    ShowTips();
}

void NetworkTipsForm::OnUpdate(float elapseSeconds, float realElapseSeconds) {
    UGuiForm::OnUpdate(elapseSeconds, realElapseSeconds);
    UpdateLoadingText(elapseSeconds);
}

void NetworkTipsForm::OnClose(bool isShutdown, void* userData) {
    Subscribe(false);
    // The flag is copied and cleared before the base class closes the form, so a later close for
    // another reason does not start the heartbeat. During shutdown the request is dropped.
    const bool restart = m_restartHeartbeatOnClose && !isShutdown;
    m_restartHeartbeatOnClose = false;
    UGuiForm::OnClose(isShutdown, userData);
    if (restart) {
        if (HeartbeatComponent* heartbeat = GameEntry::Heartbeat()) heartbeat->StartHeartbeat();
    }
}

void NetworkTipsForm::Subscribe(bool on) {
    // Repeated calls with the same state do nothing, so the handler is never added twice. Without
    // an event component the state stays unchanged, and a later call tries again.
    if (on == m_subscribed) return;
    framework::EventComponent* events = GameEntry::Event();
    if (!events) return;
    // The handler is bound anew on each call, so Unsubscribe depends on two handlers for the same
    // object and method comparing equal.
    const auto handler = framework::EventHandler::Bind(this, &NetworkTipsForm::OnHeartbeatValidEvent);
    if (on) events->Subscribe(HeartbeatValidEventArgs::EventId, handler);
    else events->Unsubscribe(HeartbeatValidEventArgs::EventId, handler);
    m_subscribed = on;
}

void NetworkTipsForm::OnBtnTryClick() {
    // The connecting state is set before the send, so a result raised during SendHeartbeat itself
    // would not be overwritten by it.
    OnConnecting();
    if (HeartbeatComponent* heartbeat = GameEntry::Heartbeat()) heartbeat->SendHeartbeat();
}

void NetworkTipsForm::OnBtnQuitClick() {
    if (AdComponent* ad = GameEntry::Ad(); ad && ad->IsMiniGame()) {
        ad->Quit();
        return;
    }
    framework::FrameworkRegistry::Shutdown(framework::ShutdownType::Quit);
}

void NetworkTipsForm::OnHeartbeatValidEvent(void*, const framework::GameEventArgs& e) {
    // The cast has no check of its own; it holds because the handler is subscribed under
    // HeartbeatValidEventArgs::EventId only.
    const auto& valid = static_cast<const HeartbeatValidEventArgs&>(e);
    if (valid.Valid()) OnConnected();
    else ShowTips();
}

void NetworkTipsForm::ShowTips() {
    ShowLoadingTips(false);
    if (tween::Tween* show = _TipsShowTween.Get()) {
        // After a failed retry the show tween has usually completed already, so it restarts, and
        // its completion enables the Try button that OnConnecting disabled.
        if (show->IsComplete()) show->Restart();
        else show->Play();
    }
}

void NetworkTipsForm::HideTips() {
    if (tween::Tween* hide = _TipsHideTween.Get()) {
        if (hide->IsComplete()) hide->Restart();
        else hide->Play();
    }
}

void NetworkTipsForm::OnConnecting() {
    if (engine::Button* tryButton = m_ButtonTry.Get()) tryButton->SetInteractable(false);
    ShowLoadingTips(true);
    if (tween::Sequence* rings = _RingsSequence.Get()) {
        if (rings->IsComplete()) rings->Restart();
        else rings->Play();
    }
}

void NetworkTipsForm::OnConnected() {
    ShowLoadingTips(false);
    if (tween::Sequence* rings = _RingsSequence.Get()) rings->Pause();
    HideTips();
}

// Resetting the counters makes the first change come a full second after the line appears, with
// one dot.
void NetworkTipsForm::ShowLoadingTips(bool show) {
    if (engine::Text* text = TipsText.Get()) text->GetSceneObject().SetActive(show);
    timer = 0.f;
    dotCount = 0;
}

void NetworkTipsForm::UpdateLoadingText(float elapseSeconds) {
    engine::Text* text = TipsText.Get();
    if (!text || !text->GetSceneObject().ActiveInHierarchy()) return;
    timer += elapseSeconds;
    if (timer < 1.f) return;
    // Subtracting keeps the remainder: 0.9 s plus a 0.3 s frame leaves 0.2 s. A long frame still
    // advances one step only, so 2.5 s gives one dot and leaves 1.5 s for the next frame.
    timer -= 1.f;
    // Steps 0, 1, 2, 3 and back to 0, which keeps the index inside the four entries of
    // loadingDots.
    dotCount = dotCount + 1 > 3 ? 0 : dotCount + 1;
    text->SetText(baseText + loadingDots[static_cast<std::size_t>(dotCount)]);
}

}  // namespace VeloraGame
