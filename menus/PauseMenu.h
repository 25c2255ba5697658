#pragma once
// The race's pause menu: freezes and resumes the race, restarts it, goes back to the garage, and holds the
// steering sensitivity slider (the car's steering limit, saved as "MaxSteer"). Pausing is refused once the race
// is finishing: isFinished is set, or the race's referee (ScoreManager) says the race is ending. Letting the game
// run again restores the saved game speed; Exit from a frozen race (paused, or the finish panel up) keeps it frozen
// until the garage has loaded, and a second Exit while it loads starts no second load. The stored steering limit
// is shown at race start without being written back. When the application leaves the player (the phone's app
// goes to the background, the window is minimised or loses focus) the race pauses as Escape pauses it, and stays
// paused when the player is back, until they resume.
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"
#include "engine/UI/Slider.h"
#include "engine/UI/Text.h"

class PauseMenu : public engine::Component {
public:
    engine::Ref<engine::SceneObject> pauseMenu;
    std::string garageName = "Garage";
    engine::Ref<engine::Text> exitLoadingText;
    engine::Ref<engine::Text> steerText;
    engine::Ref<engine::Slider> steerSlider;
    bool isFinished = false;  // no more pausing, whatever the race says

    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;

    void Pause();
    void Resume();
    void Retry();
    void Exit();
    void SetSteerSens();

private:
    static bool RaceEnding();
    engine::Routine ApplySavedSteering();
    static void RestoreGameSpeed();
    void ShowSteering(float value);
    bool m_leaving = false;  // Exit's garage load is under way
};
