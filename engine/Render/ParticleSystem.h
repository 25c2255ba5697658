#pragma once
// Particles: small coloured squares thrown out of the object's position into a cone around its forward (+Z),
// living in world space, simulated in Update on game time, drawn by the renderer as billboards that face the
// camera.
//
// A play lasts `duration` seconds (again and again with `loop`): `burstCount` particles leave at its start,
// `rateOverTime` per second through it. Each particle flies at `startSpeed` within `spreadAngle` degrees of the
// forward, falls with `gravityModifier` times 9.81 m/s², and fades from `startColor` to `endColor` over its
// `startLifetime`. With the emission switch (`emissionEnabled`) off nothing new leaves, while the particles
// already out go on. Stop() ends emitting and lets those particles finish; Clear() removes them.
//
// The run is deterministic: every Play starts the system's generator again from `randomSeed`, so the same play
// with the same frame times gives the same particles.
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/Component.h"

namespace engine {

struct Particle {
    glm::vec3 position{0.f};
    glm::vec3 velocity{0.f};
    float age = 0.f;
    float lifetime = 1.f;
    float size = 0.3f;
    glm::vec4 color{1.f};
};

class ParticleSystem : public Component {
public:
    float duration = 1.f;
    bool loop = false;
    bool playOnAwake = true;
    float startLifetime = 1.f;
    float startSpeed = 5.f;
    float startSize = 0.3f;
    glm::vec4 startColor{1.f, 1.f, 1.f, 1.f};
    glm::vec4 endColor{1.f, 1.f, 1.f, 0.f};
    float rateOverTime = 0.f;
    int burstCount = 20;
    float gravityModifier = 0.f;
    float spreadAngle = 30.f;
    bool emissionEnabled = true;
    int maxParticles = 1000;
    int randomSeed = 1;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    ~ParticleSystem() override;

    // Starts a play from the beginning (a playing system starts over; particles already out stay).
    void Play();
    // Ends emitting; the particles out go on until their lifetime is over.
    void Stop();
    void Clear();
    // From Play until Stop, or, without loop, until the play is over and its last particle gone.
    bool IsPlaying() const { return m_playing; }
    bool IsEmitting() const;
    int ParticleCount() const { return int(m_particles.size()); }
    const std::vector<Particle>& Particles() const { return m_particles; }
    void SetEmissionEnabled(bool enabled) { emissionEnabled = enabled; }
    // Moves the simulation on by this much game time (Update does so with the frame's).
    void Simulate(float dt);

    static const std::vector<ParticleSystem*>& AllSystems();

private:
    float Random01();
    void Emit(int count);

    std::vector<Particle> m_particles;
    bool m_playing = false;
    bool m_emitting = false;
    bool m_burstDue = false;
    float m_playTime = 0.f;
    float m_rateCarry = 0.f;
    std::uint64_t m_state = 0;
};

}  // namespace engine
