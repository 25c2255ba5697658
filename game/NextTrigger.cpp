/*
 * Each road piece wakes its own traffic and, when the player enters, clones its successor. The
 * position in the cycle is kept on the RoadManager, so the triggers of successive pieces continue
 * one shared sequence.
 */
#include "game/NextTrigger.h"

#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Physics/Collider.h"
#include "engine/Render/MeshRenderer.h"
#include "game/TrafficCar.h"

void NextTrigger::Start() { StartRoutine(WakeTraffic(), "WakeTraffic"); }

engine::Routine NextTrigger::WakeTraffic() {
    manager = engine::Engine::Get().FindObjectOfType<RoadManager>();
    co_await engine::WaitSeconds{startDelay};
    // Only cars below this object are woken; those of other pieces wait for their own trigger.
    for (TrafficCar* car : GetSceneObject().GetComponentsInChildren<TrafficCar>()) car->isActive = true;
}

void NextTrigger::OnTriggerEnter(engine::Collider& other) {
    if (!other.GetSceneObject().CompareTag("Player")) return;
    AppendNext();
}

void NextTrigger::AppendNext() {
    if (!manager || roadPrefabs.empty() || !root) return;
    const int count = int(roadPrefabs.size());
    // With three pieces the index runs 0, 1, 2 and then 0 again, as 3 wraps in the next line.
    if (manager->roadIndex < count) ++manager->roadIndex;
    if (manager->roadIndex >= count) manager->roadIndex = 0;
    // A stored index below zero (a scene that says so) cannot name a piece.
    if (manager->roadIndex < 0) return;

    engine::Engine& engine = engine::Engine::Get();
    const std::string& path = roadPrefabs[size_t(manager->roadIndex)];
    engine::SceneObject* piece = nullptr;
    try {
        piece = engine.GetAssets().Template(path);
    } catch (const engine::AssetError& e) {
        // The index has already moved on, so the next trigger tries the following piece.
        engine::Log::Error("NextTrigger on {0}: road piece {1} cannot be loaded: {2}", GetSceneObject().Name(), path, e.what());
        return;
    }
    float length = 0.f;
    if (auto* mesh = root->GetComponent<engine::MeshRenderer>()) {
        glm::vec3 center, half;
        mesh->WorldBounds(center, half);
        // WorldBounds gives half extents: a half of 50 places the next piece 100 further on.
        length = 2.f * half.z;
    }
    const engine::Transform& at = root->GetTransform();
    engine.Clone(*piece, at.Position() + glm::vec3(0.f, 0.f, length), at.Rotation());
}
