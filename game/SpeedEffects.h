#pragma once
// Sits on the race camera and makes speed show: every frame it runs the player car's field-of-view easing
// (RacerController::CameraFOV: wider while boosting) and eases the camera's speed lines in while the car boosts
// and out when it stops, or once the car is gone.
#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class Camera;
}
class RacerController;

class SpeedEffects : public engine::Component {
public:
    float speedLines = 0.8f;  // the streaks' strength during a boost, 0..1
    float fadeIn = 6.f;       // per second of real time: how fast the streaks come
    float fadeOut = 3.f;      // and go

    void Start() override;
    void Update() override;

private:
    engine::Ref<RacerController> m_car;
    engine::Ref<engine::Camera> m_camera;
    bool m_looked = false;  // the car was looked for (at the end of the first frame, once it exists)
};
