#pragma once
// The trigger volume of a road piece. When the player's car drives in, the next piece of the scene's cycle is
// appended one piece-length ahead along world z; shortly after the piece appears its traffic starts to move.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"
#include "game/RoadManager.h"

class NextTrigger : public engine::Component {
public:
    std::vector<std::string> roadPrefabs;  // resource paths of the road pieces, in cycle order
    engine::Ref<engine::SceneObject> root;  // the node whose mesh renderer gives the piece's length
    engine::Ref<RoadManager> manager;
    float startDelay = 1.0f;  // seconds of game time before this piece's traffic moves

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

    // Appends the next piece of the cycle ahead of this one.
    void AppendNext();

private:
    engine::Routine WakeTraffic();
};
