#pragma once
// The player car's engine note, which rises with its speed. The note is a set of loops of one engine sound at rising
// pitches (layers, lowest first); all play together and the speed picks how loud each is: the two neighbours
// around the speed are crossfaded at equal power, so the note climbs through them as the car speeds up, and the
// whole grows from idleShare of volume at a standstill to all of it at topSpeed. The note holds while the game is
// frozen (paused) and fades out once the car is gone.
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class Rigidbody;
}

class EngineSound : public engine::Component {
public:
    std::vector<std::string> layers;  // clip paths, lowest note first
    float topSpeed = 36.f;            // world units per second of game time at which the top layer sounds alone
    float volume = 0.3f;
    float idleShare = 0.55f;
    float response = 6.f;             // per second: how fast the note follows the speed

    void Start() override;
    void Update() override;
    void OnDisable() override;
    ~EngineSound() override;

    // Each layer's level for this speed (world units per second).
    std::vector<float> Levels(float speed) const;
    const std::vector<engine::VoiceId>& Voices() const { return m_voices; }

private:
    void StopVoices();
    std::vector<engine::VoiceId> m_voices;
    engine::Ref<engine::Rigidbody> m_body;
    bool m_hadCar = false;
    bool m_paused = false;
    float m_speed = 0.f;  // followed smoothly
    float m_fade = 1.f;   // falls to 0 once the car is gone
};
