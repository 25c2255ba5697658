/*
 * Start launches a routine that waits for lifeTime and then destroys the object.
 */
#include "game/TimedObjectDestroyer.h"

#include "engine/Engine.h"

void TimedObjectDestroyer::Start() { StartRoutine(DestroyLater(), "DestroyLater"); }

engine::Routine TimedObjectDestroyer::DestroyLater() {
    co_await engine::WaitSeconds{lifeTime};
    engine::Engine::Get().Destroy(&GetSceneObject());
}
