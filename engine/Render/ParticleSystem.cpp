/*
 * Emits particles in a cone and moves them under gravity. Play() seeds the generator and starts a
 * cycle, and Simulate(), run by Update(), then ages, moves and removes particles before it emits
 * new ones. Stop() ends emission but leaves the particles already out to live on; Clear() drops
 * them.
 */
#include "engine/Render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "engine/Engine.h"
#include "engine/Render/LiveList.h"
#include "engine/SceneObject.h"

namespace engine {

namespace {
LiveList<ParticleSystem>& Systems() {
    static LiveList<ParticleSystem> list;
    return list;
}
constexpr float kGravity = 9.81f;
}  // namespace

void ParticleSystem::OnEnable() {
    Systems().Add(this);
    // Enabling again restarts the cycle and the random sequence, while particles kept from before
    // remain.
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() { Systems().Remove(this); }
ParticleSystem::~ParticleSystem() { Systems().Remove(this); }

const std::vector<ParticleSystem*>& ParticleSystem::AllSystems() { return Systems().Items(); }

void ParticleSystem::Play() {
    // splitmix64 over the seed: a generator that is the same on every platform and library.
    m_state = std::uint64_t(std::uint32_t(randomSeed)) * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull;
    m_playing = true;
    m_emitting = true;
    m_burstDue = true;
    m_playTime = 0.f;
    m_rateCarry = 0.f;
}

void ParticleSystem::Stop() {
    m_playing = false;
    m_emitting = false;
    m_burstDue = false;
}

void ParticleSystem::Clear() { m_particles.clear(); }

bool ParticleSystem::IsEmitting() const { return m_emitting && emissionEnabled; }

float ParticleSystem::Random01() {
    std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The top 24 bits fit a float exactly, so the result can be 0 but never rounds up to 1.
    return float(z >> 40) / float(1ull << 24);
}

void ParticleSystem::Emit(int count) {
    const Transform& t = GetTransform();
    const glm::vec3 origin = t.Position();
    const glm::vec3 forward = t.Forward(), right = t.Right(), up = t.Up();
    const float spread = glm::radians(std::clamp(spreadAngle, 0.f, 180.f));
    // The cosine is drawn evenly between this and 1: a spread of 0 gives only forward, 90 half the
    // sphere and 180 all of it.
    const float cosSpread = std::cos(spread);
    // Particles over the limit are dropped, not held for later.
    for (int i = 0; i < count && int(m_particles.size()) < maxParticles; ++i) {
        // A direction spread evenly over the cap of the cone.
        const float cosTheta = 1.f - Random01() * (1.f - cosSpread);
        // Rounding could take the difference just below zero, where the root would be NaN.
        const float sinTheta = std::sqrt(std::max(0.f, 1.f - cosTheta * cosTheta));
        const float phi = Random01() * glm::two_pi<float>();
        const glm::vec3 dir = forward * cosTheta + (right * std::cos(phi) + up * std::sin(phi)) * sinTheta;
        Particle p;
        p.position = origin;
        p.velocity = dir * startSpeed;
        // Kept above zero because Simulate() divides by it.
        p.lifetime = std::max(startLifetime, 1e-3f);
        p.size = startSize;
        p.color = startColor;
        m_particles.push_back(p);
    }
}

void ParticleSystem::Update() { Simulate(Engine::Get().GetTime().DeltaTime()); }

void ParticleSystem::Simulate(float dt) {
    // Written as a negation so that NaN returns too.
    if (!(dt > 0.f)) return;
    // The particles out move first, so that new ones start at the emitter.
    const glm::vec3 fall(0.f, -kGravity * gravityModifier * dt, 0.f);
    for (Particle& p : m_particles) {
        p.age += dt;
        p.velocity += fall;
        p.position += p.velocity * dt;
        const float f = std::clamp(p.age / p.lifetime, 0.f, 1.f);
        // Uses the system's present colours, so changing them also recolours particles already
        // out; size stays as it was at birth.
        p.color = startColor + (endColor - startColor) * f;
    }
    std::erase_if(m_particles, [](const Particle& p) { return p.age >= p.lifetime; });

    if (m_emitting) {
        const float length = std::max(duration, 1e-3f);
        float left = dt;
        while (left > 0.f && m_emitting) {
            // The burst comes at the start of each cycle, before the steady rate.
            if (m_burstDue) {
                if (emissionEnabled) Emit(burstCount);
                m_burstDue = false;
            }
            // Steps are cut at the end of the cycle: at 0.9 of a duration of 1, a dt of 0.3 runs
            // as 0.1 and then 0.2, with a looping system's burst between them.
            const float step = std::min(left, length - m_playTime);
            if (emissionEnabled && rateOverTime > 0.f) {
                // Fractions carry over: a rate of 10 with steps of 0.016 adds 0.16 each time, so
                // the seventh step reaches 1.12, emits one and keeps 0.12.
                m_rateCarry += rateOverTime * step;
                const int n = int(m_rateCarry);
                m_rateCarry -= float(n);
                Emit(n);
            }
            m_playTime += step;
            left -= step;
            // The tolerance lets a cycle end when rounding leaves it just short.
            if (m_playTime >= length - 1e-6f) {
                if (loop) {
                    m_playTime = 0.f;
                    m_burstDue = true;
                } else {
                    m_emitting = false;
                }
            }
        }
    }
    // A system whose emission has run out still counts as playing until its last particle is gone.
    if (m_playing && !m_emitting && m_particles.empty()) m_playing = false;
}

}  // namespace engine
