#pragma once
// Sits on the race camera: follows a node (parent) smoothly, shakes with a decaying alternating lift and roll
// when a crash sets ShakeY and rotateZ, and eases back to the orientation it started with.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/SceneObject.h"

class CameraShake : public engine::Component {
public:
    float ShakeY = 0.8f;       // current vertical shake offset
    float ShakeYSpeed = 0.8f;  // decay applied every second frame, to both shakes
    float rotateZ = 1.0f;      // current roll shake, degrees
    glm::quat totationTemp{1.f, 0.f, 0.f, 0.f};  // the starting orientation
    glm::vec3 velocity{0.f};   // smoothing state towards parent
    engine::Ref<engine::SceneObject> parent;

    void Start() override;
    void Update() override;

    void setShakeY(float someY) { ShakeY = someY; }
    void setShakeR(float someR) { rotateZ = someR; }
};
