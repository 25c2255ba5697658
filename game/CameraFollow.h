#pragma once
// Moves the camera rig along the road (world z) a fixed distance from the player's car; once the car is gone it
// glides on forward by itself. The rig's x and y stay where the scene put them.
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"

class CameraFollow : public engine::Component {
public:
    engine::Ref<engine::SceneObject> target;
    float zOffset = -14.0f;  // negative: behind the car
    bool isFinished = false;  // set when the car dies
    bool started = false;

    void Start() override;
    void Update() override;

private:
    engine::Routine FindTarget();
};
