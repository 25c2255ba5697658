/*
 * Plays the engine note as looping layers that all run at once, with speed deciding how loud each
 * one is. Start opens one silent voice per layer if the player has a rigidbody; without one there
 * are no voices and Update does nothing. Update smooths the speed, asks Levels for the mix and
 * applies it, or fades out and stops once the body is gone.
 */
#include "game/EngineSound.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>

#include "engine/AudioSource.h"
#include "engine/Engine.h"
#include "engine/Physics/Rigidbody.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"

namespace {
constexpr float kFadeOut = 3.f;  // per second, once the car is gone
}

// Spreads the speed range evenly over the layers and crossfades two neighbours. With three layers
// at 75% of top speed, the position is 1.5, so layers 1 and 2 each get about 0.71 of the loudness;
// cosine and sine keep the combined power steady.
std::vector<float> EngineSound::Levels(float speed) const {
    std::vector<float> out(layers.size(), 0.f);
    if (layers.empty()) return out;
    const float top = topSpeed > 0.f ? topSpeed : 1.f;
    const float share = std::isfinite(speed) ? std::clamp(std::abs(speed) / top, 0.f, 1.f) : 0.f;
    const float loudness = volume * (idleShare + (1.f - idleShare) * share);
    const float at = share * float(layers.size() - 1);
    // At full speed this is the last layer with a blend of 0, so there is no neighbour to fade in.
    const size_t low = std::min(size_t(at), layers.size() - 1);
    const float blend = at - float(low);
    out[low] = loudness * std::cos(blend * std::numbers::pi_v<float> / 2.f);
    if (low + 1 < layers.size()) out[low + 1] = loudness * std::sin(blend * std::numbers::pi_v<float> / 2.f);
    return out;
}

void EngineSound::Start() {
    engine::Engine& engine = engine::Engine::Get();
    if (engine::SceneObject* player = engine.FindWithTag("Player")) {
        m_body = player->GetComponent<engine::Rigidbody>();
        m_hadCar = bool(m_body);
    }
    if (!m_hadCar) return;
    engine::VoiceSettings settings;
    settings.loop = true;
    settings.volume = 0.f;
    for (const std::string& path : layers) m_voices.push_back(engine.GetAudio().Play(engine::LoadAudioClip(engine, path), settings));
}

void EngineSound::Update() {
    if (m_voices.empty()) return;
    engine::Engine& engine = engine::Engine::Get();
    engine::Audio& audio = engine.GetAudio();
    // Frozen (the pause menu, the finished race): the note waits.
    const bool frozen = engine.GetTime().TimeScale() <= 0.f;
    if (frozen != m_paused) {
        m_paused = frozen;
        // Runs on a change of state alone, not on each frame.
        for (engine::VoiceId v : m_voices) frozen ? audio.Pause(v) : audio.Resume(v);
    }
    if (frozen) return;
    const float dt = engine.GetTime().UnscaledDeltaTime();
    if (const engine::Rigidbody* body = m_body.Get()) {
        const float speed = glm::length(body->Velocity());
        m_speed += (speed - m_speed) * std::clamp(response * dt, 0.f, 1.f);
    } else {
        // A fade from 1 to 0 takes a third of a second of real time.
        m_fade = std::max(0.f, m_fade - kFadeOut * dt);
        if (m_fade <= 0.f) {
            StopVoices();
            return;
        }
    }
    const std::vector<float> levels = Levels(m_speed);
    for (size_t i = 0; i < m_voices.size() && i < levels.size(); ++i) audio.SetVolume(m_voices[i], levels[i] * m_fade);
}

void EngineSound::StopVoices() {
    // The destructor also ends up here, possibly when there is no engine left, hence TryGet.
    if (engine::Engine* engine = engine::Engine::TryGet())
        for (engine::VoiceId v : m_voices) engine->GetAudio().Stop(v);
    m_voices.clear();
}

void EngineSound::OnDisable() { StopVoices(); }

EngineSound::~EngineSound() { StopVoices(); }
