#pragma once
// Near misses: a traffic car or truck that the player's car passes close by at speed without touching it. The
// moment it drops behind the player's front, with a gap between their sides of less than nearGap (and more than
// nothing: touching is a ram, which the crash rules deal with), the tyres squeal on the player's car and the passed car
// sounds its horn from its side. Watching changes nothing in the race.
#include <string>
#include <unordered_map>

#include <glm/vec2.hpp>

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class Rigidbody;
}
class TrafficCar;

class NearMiss : public engine::Component {
public:
    std::string tyreClip = "Sounds/tyre";
    std::string hornClip = "Sounds/horn";
    float tyreVolume = 0.45f;
    float hornVolume = 0.5f;
    float nearGap = 0.9f;      // world units between the two cars' sides
    float minSpeed = 14.f;     // the player's speed, world units per second of game time, from which a pass counts
    float reach = 12.f;        // how far behind along the road a watched car is let go
    float cooldown = 0.35f;    // seconds of game time between two near misses' sounds
    int count = 0;             // near misses so far

    void Update() override;

private:
    struct Watched {
        engine::Ref<TrafficCar> car;
        float ahead = 0.f;  // the passed car's lead along the road at the last look
        glm::vec2 halfSize{0.9f, 2.f};  // its box's half width and half length
        bool touched = false;
    };
    void Sound(const TrafficCar& passed);
    engine::Ref<engine::Rigidbody> m_car;
    glm::vec2 m_halfSize{0.9f, 2.f};
    bool m_looked = false;
    float m_quiet = 0.f;  // game time left before the next sound
    size_t m_next = 0;    // where in the traffic list the next look for new cars starts
    // New cars are looked for among kSpotSlice cars a frame, or a kSpotRounds-th of the list when that is more, and
    // watched from kSpotAhead units ahead.
    static constexpr size_t kSpotSlice = 48;
    static constexpr size_t kSpotRounds = 12;
    static constexpr float kSpotAhead = 60.f;
    std::unordered_map<const TrafficCar*, Watched> m_watched;  // the cars followed now
};
