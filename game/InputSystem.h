#pragma once
// Turns the player's input into the car controller's demands: the throttle stays fully open, the steering comes
// from the keyboard axis "Horizontal" or from the on-screen controls (Steer, SteerUp), and Space or the boost
// control starts a boost run. A run drains the 100-point boost bar every 0.1 s of game time by the car's boost
// upgrade value until the bar is empty; runs started while one goes on drain alongside it.
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"

namespace engine {
class AudioSource;
class Slider;
}  // namespace engine

class RacerController;

enum class ControllType { Mobile = 0, Keyboard = 1 };

class InputSystem : public engine::Component {
public:
    ControllType controllType = ControllType::Mobile;
    engine::Ref<RacerController> carController;
    bool autoSwitch = false;
    engine::Ref<engine::Slider> boostBar;
    engine::Ref<engine::AudioSource> nitroBurst;
    std::vector<float> boostUpgrade;
    float boostValueReducer = 0.f;

    void Start() override;
    void Update() override;

    // On-screen steering towards value (Mobile only).
    void Steer(float value);
    // Release of the on-screen steering: eases back to the centre three times as fast (Mobile only).
    void SteerUp();
    // Starts one more boost run (the routine "BoostBar").
    void Boost();

    engine::Routine Begin();
    engine::Routine BoostBar();

    static constexpr float kBarFull = 100.f;
    static constexpr float kDrainStep = 0.1f;  // seconds of game time between two drains
};
