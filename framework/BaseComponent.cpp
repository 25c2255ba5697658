/*
 * Clamps the game speed and frame rate and passes the speed on to the engine's time scale. Paused
 * simply means speed 0, with no separate flag.
 */
#include "framework/BaseComponent.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "framework/JsonUtility.h"

namespace framework {

void BaseComponent::OnAwake() {
    // Going through the setters clamps the scene's values and applies the speed to the engine.
    SetGameSpeed(gameSpeed);
    SetFrameRate(frameRate);
    if (!jsonHelperTypeName.empty()) {
        if (auto helper = Utility::Json::CreateJsonHelper(jsonHelperTypeName))
            Utility::Json::SetJsonHelper(std::move(helper));
        else
            engine::Log::Error("BaseComponent.jsonHelperTypeName: '{0}' is no registered JSON helper type", jsonHelperTypeName);
    }
}

void BaseComponent::SetFrameRate(int rate) { frameRate = std::max(rate, 1); }

void BaseComponent::SetGameSpeed(float speed) {
    gameSpeed = std::max(speed, 0.f);
    engine::Engine::Get().GetTime().SetTimeScale(gameSpeed);
}

void BaseComponent::PauseGame() {
    // A second pause would otherwise store 0 as the speed to return to.
    if (IsGamePaused()) return;
    m_gameSpeedBeforePause = gameSpeed;
    SetGameSpeed(0.f);
}

void BaseComponent::ResumeGame() {
    // A game configured to start at speed 0 counts as paused and resumes at 1, the field's initial
    // value.
    if (!IsGamePaused()) return;
    SetGameSpeed(m_gameSpeedBeforePause);
}

void BaseComponent::ResetNormalGameSpeed() { SetGameSpeed(1.f); }

void BaseComponent::ShutdownFramework() {
    auto all = FrameworkRegistry::All();
    for (auto it = all.rbegin(); it != all.rend(); ++it) (*it)->Shutdown();
}

}  // namespace framework
