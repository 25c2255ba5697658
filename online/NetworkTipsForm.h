#pragma once
// The dialog that tells the player the network is gone (UIFormId NetworkTipsForm, opened by the heartbeat after a
// beat and its verify request have both failed): a panel that scales in, a retry and a quit button, and a
// "连接中" line with dots while a retry is on its way.
//
//   asking      on open and after an invalid heartbeat result: the panel scales in (0.4 s), then Try is enabled;
//   connecting  after Try: Try disabled, the connecting line with its dots (one more every second: "连接中." ..
//               "连接中..." then none), the rings animating, and one heartbeat sent;
//   leaving     after a valid result: the line hidden, the rings paused, the panel scales out (0.2 s); then the form
//               closes itself (with its fade) and, once closed, starts the heartbeat again.
// Quit ends the game: through the platform on a mini-game host, through the framework's shutdown otherwise.
//
// The three animations are made once, when the form is created, and replayed: a completed one restarts from its
// start, an unfinished one resumes.
#include <array>
#include <string>

#include "engine/Object.h"
#include "engine/SceneObject.h"
#include "engine/UI/Button.h"
#include "engine/UI/Text.h"
#include "frame/UI/UGuiForm.h"
#include "framework/GameEventArgs.h"
#include "tween/Sequence.h"
#include "tween/Tween.h"

namespace VeloraGame {

class NetworkTipsForm : public UGuiForm {
public:
    // Set in the template.
    engine::Ref<engine::SceneObject> m_TipsBg;
    engine::Ref<engine::SceneObject> m_LoadTips;
    engine::Ref<engine::Button> m_ButtonTry;
    engine::Ref<engine::Button> m_ButtonQuit;
    engine::Ref<engine::Text> TipsText;
    engine::Ref<engine::SceneObject> _Rings;

    void OnInit(void* userData) override;
    void OnOpen(void* userData) override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;
    void OnClose(bool isShutdown, void* userData) override;

    // Bound in the template.
    void OnBtnTryClick();
    void OnBtnQuitClick();

    void OnHeartbeatValidEvent(void* sender, const framework::GameEventArgs& e);

    int DotCount() const { return dotCount; }
    float Timer() const { return timer; }
    tween::Tween* TipsShowTween() const { return _TipsShowTween.Get(); }
    tween::Tween* TipsHideTween() const { return _TipsHideTween.Get(); }
    tween::Sequence* RingsSequence() const { return _RingsSequence.Get(); }

private:
    void InitAnim();
    void ShowTips();
    void HideTips();
    void OnConnecting();
    void OnConnected();
    void ShowLoadingTips(bool show);
    void UpdateLoadingText(float elapseSeconds);
    void Subscribe(bool on);

    float timer = 0.f;
    int dotCount = 0;
    const std::array<std::string, 4> loadingDots{"", ".", "..", "..."};
    const std::string baseText = "连接中";
    engine::Ref<tween::Tween> _TipsShowTween;
    engine::Ref<tween::Tween> _TipsHideTween;
    engine::Ref<tween::Sequence> _RingsSequence;
    bool m_subscribed = false;
    bool m_restartHeartbeatOnClose = false;
};

}  // namespace VeloraGame
