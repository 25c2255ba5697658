#pragma once
// The HUD's speedometer: the player car's speed as a whole number of km/h in a text label, 0 once the car is gone.
// unitsToKmh turns world units per second of game time into what the label shows; the race runs at double speed,
// so the default counts a unit as a metre of the player's own time.
#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class Rigidbody;
class Text;
}  // namespace engine

class Speedometer : public engine::Component {
public:
    engine::Ref<engine::Text> speedText;
    float unitsToKmh = 7.2f;

    void Update() override;
    // What the label shows for this speed in world units per second.
    int Kmh(float unitsPerSecond) const;

private:
    engine::Ref<engine::Rigidbody> m_body;
    bool m_looked = false;
    int m_shown = -1;
};
