/*
 * Start launches a routine that looks up the player at the end of the frame, and Update leaves the
 * rig alone until that routine has set started.
 */
#include "game/CameraFollow.h"

#include "engine/Engine.h"

void CameraFollow::Start() { StartRoutine(FindTarget(), "FindTarget"); }

engine::Routine CameraFollow::FindTarget() {
    co_await engine::WaitFrameEnd{};  // the car is spawned by then
    target = engine::Engine::Get().FindWithTag("Player");
    started = true;
}

void CameraFollow::Update() {
    if (!started) return;
    engine::Transform& rig = GetTransform();
    glm::vec3 p = rig.Position();
    if (isFinished) {
        // Subtracting the negative offset moves forward: -14 gives 14 units per second.
        p.z -= zOffset * engine::Engine::Get().GetTime().DeltaTime();
    } else if (target) {
        p.z = target->GetTransform().Position().z + zOffset;
    } else {
        return;
    }
    rig.SetPosition(p);
}
