/*
 * Keeps the state of the voices in m_voices and mirrors it onto the backend, which takes orders
 * and reports nothing back. Play adds a voice, Update moves its clock on with real time and drops
 * it when its clip ends, and the setters change its settings in between. Whatever can raise the
 * summed load goes through Balance, which lowers the shared m_mixScale at once, while only Update
 * raises it again. New state has to be stored before Balance runs, because Balance measures the
 * load from m_voices.
 */
#include "engine/Audio.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace engine {

// ---- voices -------------------------------------------------------------------------------------------------

Audio::Audio(std::unique_ptr<AudioBackend> backend)
    : m_backend(backend ? std::move(backend) : std::make_unique<SilentAudio>()) {}

Audio::~Audio() { StopAll(); }

void Audio::SetBackend(std::unique_ptr<AudioBackend> backend) {
    if (!backend) backend = std::make_unique<SilentAudio>();
    for (auto& [id, v] : m_voices) m_backend->Stop(id);
    m_backend = std::move(backend);
    // Paused voices are started too and then paused, so that a later Resume finds them on the new
    // device at the right place.
    for (auto& [id, v] : m_voices) {
        m_backend->Start(id, v.clip, v.time, v.settings.loop, DeviceGain(v), v.settings.pan);
        // What counts is how this device began the clip, so the flag is worked out afresh from the
        // current time.
        v.startedPartWay = v.time > 0;
        if (v.paused || m_suspended) m_backend->Pause(id);
    }
}

void Audio::SetSuspended(bool suspended) {
    if (suspended == m_suspended) return;
    m_suspended = suspended;
    for (auto& [id, v] : m_voices) {
        // A voice the game paused is already held on the device, and must stay held when the
        // suspension ends.
        if (v.paused) continue;
        if (suspended)
            m_backend->Pause(id);
        else
            m_backend->Resume(id);
    }
}

// Sums the levels before the mix scale is applied; with DeviceGain the scale would feed back into
// its own measure. Two voices at gain 1 and peak 1 give 2.
float Audio::Load() const {
    float load = 0.f;
    for (const auto& [id, v] : m_voices)
        if (!v.paused) load += GainOf(v) * v.clip->Peak();
    return load;
}

// Only ever lowers the scale: a load of 2 gives room 0.89 / 2 = 0.445, and a scale already at or
// under that is left alone. On false no level was sent, so the caller still has to push its own
// change.
bool Audio::Balance() {
    const float load = Load();
    const float room = load > kHeadroom ? kHeadroom / load : 1.f;
    if (room >= m_mixScale) return false;
    m_mixScale = room;
    PushAllLevels();
    return true;
}

void Audio::PushAllLevels() {
    for (auto& [id, v] : m_voices) PushLevel(id, v);
}

Audio::Voice* Audio::Find(VoiceId voice) {
    auto it = m_voices.find(voice);
    return it == m_voices.end() ? nullptr : &it->second;
}

const Audio::Voice* Audio::Find(VoiceId voice) const {
    auto it = m_voices.find(voice);
    return it == m_voices.end() ? nullptr : &it->second;
}

VoiceId Audio::Play(std::shared_ptr<const AudioClip> clip, const VoiceSettings& settings) {
    if (!clip) return 0;
    VoiceId id = m_next++;
    // Skips 0 when the counter wraps, since 0 means no voice.
    if (m_next == 0) m_next = 1;
    Voice v{std::move(clip), settings};
    v.settings.volume = std::clamp(v.settings.volume, 0.f, 1.f);
    v.settings.pan = std::clamp(v.settings.pan, -1.f, 1.f);
    v.settings.spatialBlend = std::clamp(v.settings.spatialBlend, 0.f, 1.f);
    v.settings.maxDistance = std::max(v.settings.maxDistance, 0.f);
    double length = v.clip->Length();
    v.time = std::isfinite(settings.startTime) ? std::clamp(settings.startTime, 0.0, length) : 0.0;
    // A start at or past the end plays from the beginning: in a 3 second clip, a start time of 5
    // is clamped to 3 and then becomes 0.
    if (v.time >= length) v.time = 0;
    v.startedPartWay = v.time > 0;
    // Stored before Balance so that the new voice counts in the load; the reference stays valid
    // because map entries do not move.
    auto& stored = m_voices.emplace(id, std::move(v)).first->second;
    // The others turn down before the new voice is heard.
    Balance();
    m_backend->Start(id, stored.clip, stored.time, stored.settings.loop, DeviceGain(stored), stored.settings.pan);
    if (m_suspended) m_backend->Pause(id);
    return id;
}

void Audio::Stop(VoiceId voice) {
    // The backend hears only of voices that existed, so stopping an ended voice or 0 does nothing.
    if (m_voices.erase(voice)) m_backend->Stop(voice);
}

void Audio::StopAll() {
    // The voices leave m_voices first, so none of them exists any more while the backend is being
    // told.
    auto voices = std::move(m_voices);
    m_voices.clear();
    for (auto& [id, v] : voices) m_backend->Stop(id);
}

void Audio::Pause(VoiceId voice) {
    if (Voice* v = Find(voice); v && !v->paused) {
        v->paused = true;
        if (!m_suspended) m_backend->Pause(voice);  // held already
    }
}

void Audio::Resume(VoiceId voice) {
    if (Voice* v = Find(voice); v && v->paused) {
        // Cleared before Balance, as Load skips paused voices; the mix is then low enough before
        // the device lets this one sound. During a suspension only the flag changes, and
        // SetSuspended resumes the voice later.
        v->paused = false;
        Balance();
        if (!m_suspended) m_backend->Resume(voice);
    }
}

bool Audio::Exists(VoiceId voice) const { return Find(voice) != nullptr; }

bool Audio::IsPlaying(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v && !v->paused;
}

bool Audio::IsPaused(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v && v->paused;
}

double Audio::Time(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v ? v->time : 0.0;
}

std::shared_ptr<const AudioClip> Audio::Clip(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v ? v->clip : nullptr;
}

// With volume 0.8, blend 0.5, max distance 100 and the listener 25 away, attenuation is 0.75 and
// the gain 0.8 × (0.5 + 0.375) = 0.7.
float Audio::GainOf(const Voice& v) const {
    const VoiceSettings& s = v.settings;
    float attenuation = 1.f;
    if (s.spatialBlend > 0.f && s.maxDistance > 0.f)
        attenuation = std::clamp(1.f - glm::distance(s.position, m_listener) / s.maxDistance, 0.f, 1.f);
    return s.volume * ((1.f - s.spatialBlend) + s.spatialBlend * attenuation);
}

void Audio::PushLevel(VoiceId id, const Voice& v) { m_backend->SetLevel(id, DeviceGain(v), v.settings.pan); }

void Audio::SetVolume(VoiceId voice, float volume) {
    if (Voice* v = Find(voice)) {
        v->settings.volume = std::isfinite(volume) ? std::clamp(volume, 0.f, 1.f) : 0.f;
        // When Balance returns true it has already sent every level, this voice's included.
        if (!Balance()) PushLevel(voice, *v);
    }
}

float Audio::Volume(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v ? v->settings.volume : 0.f;
}

void Audio::SetLoop(VoiceId voice, bool loop) {
    Voice* v = Find(voice);
    // An unchanged value returns here, which spares the voice a restart on the device.
    if (!v || v->settings.loop == loop) return;
    v->settings.loop = loop;
    // The device learns it by starting over from where the voice is.
    m_backend->Stop(voice);
    m_backend->Start(voice, v->clip, v->time, loop, DeviceGain(*v), v->settings.pan);
    v->startedPartWay = v->time > 0;
    if (v->paused || m_suspended) m_backend->Pause(voice);
}

bool Audio::Loop(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v && v->settings.loop;
}

void Audio::SetPan(VoiceId voice, float pan) {
    if (Voice* v = Find(voice)) {
        v->settings.pan = std::isfinite(pan) ? std::clamp(pan, -1.f, 1.f) : 0.f;
        // Pan is no part of the load, so no Balance is needed.
        PushLevel(voice, *v);
    }
}

float Audio::Pan(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v ? v->settings.pan : 0.f;
}

void Audio::SetSpatialBlend(VoiceId voice, float blend) {
    if (Voice* v = Find(voice)) {
        v->settings.spatialBlend = std::isfinite(blend) ? std::clamp(blend, 0.f, 1.f) : 0.f;
        if (!Balance()) PushLevel(voice, *v);
    }
}

float Audio::SpatialBlend(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v ? v->settings.spatialBlend : 0.f;
}

void Audio::SetMaxDistance(VoiceId voice, float distance) {
    if (Voice* v = Find(voice)) {
        v->settings.maxDistance = std::isfinite(distance) ? std::max(distance, 0.f) : 0.f;
        if (!Balance()) PushLevel(voice, *v);
    }
}

float Audio::MaxDistance(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v ? v->settings.maxDistance : 0.f;
}

void Audio::SetPosition(VoiceId voice, const glm::vec3& position) {
    Voice* v = Find(voice);
    if (!v || v->settings.position == position) return;
    v->settings.position = position;
    // With a blend of 0 the position does not affect the gain; it is only stored, for when the
    // blend is raised.
    if (v->settings.spatialBlend > 0.f && !Balance()) PushLevel(voice, *v);
}

glm::vec3 Audio::Position(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v ? v->settings.position : glm::vec3(0.f);
}

float Audio::Gain(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v ? GainOf(*v) : 0.f;
}

void Audio::SetListenerPosition(const glm::vec3& position) {
    if (m_listener == position) return;
    m_listener = position;
    if (Balance()) return;
    for (auto& [id, v] : m_voices)
        if (v.settings.spatialBlend > 0.f) PushLevel(id, v);
}

void Audio::Update(double realSeconds) {
    // Written as a negation so that NaN is turned away along with zero and negative times.
    if (!(realSeconds > 0) || !std::isfinite(realSeconds) || m_suspended) return;
    std::vector<VoiceId> ended;
    for (auto& [id, v] : m_voices) {
        if (v.paused) continue;
        double length = v.clip->Length();
        v.time += realSeconds;
        if (v.time < length) continue;
        if (!v.settings.loop) {
            // Collected and stopped after the loop, because Stop erases from the map being walked
            // here.
            ended.push_back(id);
            continue;
        }
        // Keeps the overrun, even over several passes: 2.2 seconds in a 2 second clip becomes 0.2.
        v.time = std::fmod(v.time, length);
        if (v.startedPartWay) {
            // The device played the first pass from part-way through; from here on it loops the whole clip.
            // The few milliseconds this frame ran past the end are not worth a second part-way start.
            m_backend->Start(id, v.clip, 0, true, DeviceGain(v), v.settings.pan);
            v.startedPartWay = false;
        }
    }
    for (VoiceId id : ended) Stop(id);
    // Room again: the mix comes back up, never past what the voices playing allow.
    const float load = Load();
    const float room = load > kHeadroom ? kHeadroom / load : 1.f;
    if (room > m_mixScale) {
        // Rises in proportion to the time passed and stops at room: a 0.05 second frame adds at
        // most 0.04.
        m_mixScale = std::min(room, m_mixScale + kRelease * float(realSeconds));
        PushAllLevels();
    } else if (room < m_mixScale) {
        Balance();
    }
}

}  // namespace engine
