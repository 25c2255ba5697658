#pragma once
// The framework's base: editor resource mode flag, game speed (the engine's time scale), frame rate, the helper of
// the JSON utility, and the shutdown of every framework component.
#include <string>

#include "framework/FrameworkComponent.h"

namespace framework {

class BaseComponent : public FrameworkComponent {
public:
    // Scene-configured.
    bool editorResourceMode = false;
    int frameRate = 60;
    float gameSpeed = 1.f;
    bool runInBackground = true;
    bool neverSleep = true;
    // The registered type name of the JSON utility's helper (framework/JsonUtility.h); empty: none is set here.
    std::string jsonHelperTypeName;

    bool EditorResourceMode() const { return editorResourceMode; }
    int FrameRate() const { return frameRate; }
    void SetFrameRate(int rate);
    float GameSpeed() const { return gameSpeed; }
    void SetGameSpeed(float speed);
    bool IsGamePaused() const { return gameSpeed <= 0.f; }
    bool IsNormalGameSpeed() const { return gameSpeed == 1.f; }
    void PauseGame();
    void ResumeGame();
    void ResetNormalGameSpeed();

    // Shuts down every registered framework component, last registered first.
    void ShutdownFramework();

protected:
    void OnAwake() override;

private:
    float m_gameSpeedBeforePause = 1.f;
};

}  // namespace framework
