#pragma once
// Sound: voices that play clips (AudioClip.h, included here), a listener, and the device behind them.
//
// Audio keeps the whole state of every voice (playing or paused, position in the clip, volume, loop, 3D
// settings) and advances it with real time, frame by frame; the backend only mirrors that state onto a
// device. SilentAudio has no device at all, so a headless run or a test sees exactly what a player would
// hear about, without a sound card: a voice plays, its position advances with real time, a clip that does not
// loop ends when its length is over. SdlAudio (engine/SdlAudio.h) plays through SDL2_mixer.
//
// Pitch is not supported: every clip plays at its own rate.
//
// The mix never clips: whenever the voices playing could add up past full scale (the sum of each one's gain times
// its clip's peak above kHeadroom), every voice is turned down by the same factor (MixScale) before the device
// hears of it, at once; when the load falls again the factor comes back up by kRelease a second. The device adds
// the voices as they are, so their sum stays below full scale at every sample.
#include <cstdint>
#include <map>
#include <memory>
#include <string_view>

#include <glm/vec3.hpp>

#include "engine/AudioClip.h"

namespace engine {

using VoiceId = std::uint32_t;  // 0 is no voice

struct VoiceSettings {
    float volume = 1.f;       // 0..1
    bool loop = false;
    float pan = 0.f;          // -1 left .. 1 right
    float spatialBlend = 0.f; // 0 plain (2D) .. 1 fully placed in the world (3D)
    glm::vec3 position{0.f};
    float maxDistance = 100.f;  // the placed part fades out linearly to nothing at this distance from the listener
    double startTime = 0;       // seconds into the clip
};

// The device side. Every call is about a voice that Audio already keeps; gain is the final 0..1 level
// (volume and distance attenuation together). A backend that cannot play one clip says so once and keeps
// quiet for that voice; the voice's state goes on regardless.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual std::string_view Name() const = 0;
    virtual void Start(VoiceId voice, const std::shared_ptr<const AudioClip>& clip, double offset, bool loop,
                       float gain, float pan) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual void Pause(VoiceId voice) = 0;
    virtual void Resume(VoiceId voice) = 0;
    virtual void SetLevel(VoiceId voice, float gain, float pan) = 0;
};

// No device: the default, the headless runner's and the tests'.
class SilentAudio final : public AudioBackend {
public:
    std::string_view Name() const override { return "silent"; }
    void Start(VoiceId, const std::shared_ptr<const AudioClip>&, double, bool, float, float) override {}
    void Stop(VoiceId) override {}
    void Pause(VoiceId) override {}
    void Resume(VoiceId) override {}
    void SetLevel(VoiceId, float, float) override {}
};

class Audio {
public:
    // A null backend is the silent one.
    explicit Audio(std::unique_ptr<AudioBackend> backend = nullptr);
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // Moves every voice over to another device: the old one stops them, the new one picks them up where they are.
    void SetBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& Backend() const { return *m_backend; }

    // Starts a voice; a null clip plays nothing and gives 0.
    VoiceId Play(std::shared_ptr<const AudioClip> clip, const VoiceSettings& settings = {});
    void Stop(VoiceId voice);
    void StopAll();
    void Pause(VoiceId voice);
    void Resume(VoiceId voice);

    // Voices that ended or were stopped are gone: queries about them, or about 0, give the defaults below.
    bool Exists(VoiceId voice) const;
    bool IsPlaying(VoiceId voice) const;  // exists and is not paused
    bool IsPaused(VoiceId voice) const;
    double Time(VoiceId voice) const;     // seconds into the clip; 0 for no voice
    std::shared_ptr<const AudioClip> Clip(VoiceId voice) const;
    size_t VoiceCount() const { return m_voices.size(); }

    // Values are clamped: volume and spatial blend to 0..1, pan to -1..1, max distance to at least 0.
    void SetVolume(VoiceId voice, float volume);
    float Volume(VoiceId voice) const;  // 0 for no voice
    void SetLoop(VoiceId voice, bool loop);
    bool Loop(VoiceId voice) const;
    void SetPan(VoiceId voice, float pan);
    float Pan(VoiceId voice) const;
    void SetSpatialBlend(VoiceId voice, float blend);
    float SpatialBlend(VoiceId voice) const;
    void SetMaxDistance(VoiceId voice, float distance);
    float MaxDistance(VoiceId voice) const;
    void SetPosition(VoiceId voice, const glm::vec3& position);
    glm::vec3 Position(VoiceId voice) const;
    // The voice's own level: volume × ((1 − blend) + blend × attenuation), attenuation falling linearly from 1
    // at the listener to 0 at the max distance (a max distance of 0 attenuates nothing). The device gets it times
    // MixScale().
    float Gain(VoiceId voice) const;
    // The factor on every voice that keeps the mix below full scale (1 while it has room), and the load it answers:
    // the sum over the voices playing of gain × the clip's peak.
    float MixScale() const { return m_mixScale; }
    float Load() const;
    static constexpr float kHeadroom = 0.89f;  // about -1 dB of full scale
    static constexpr float kRelease = 0.8f;    // how fast the factor comes back up, per second

    void SetListenerPosition(const glm::vec3& position);
    const glm::vec3& ListenerPosition() const { return m_listener; }

    // Advances every playing voice by this much real time; a voice that does not loop ends when its clip does.
    // Nothing advances while the sound is suspended.
    void Update(double realSeconds);

    // The whole sound held while the application is away (Engine::SetApplicationPaused): every voice is paused
    // on the device where it is, and one started meanwhile starts paused; coming back, the voices the game has not
    // paused itself go on from there. The voices' own state (IsPlaying, IsPaused) is the game's and does not change.
    void SetSuspended(bool suspended);
    bool Suspended() const { return m_suspended; }

private:
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        VoiceSettings settings;
        double time = 0;
        bool paused = false;
        bool startedPartWay = false;  // the device started it mid-clip; it loops from the start
    };
    Voice* Find(VoiceId voice);
    const Voice* Find(VoiceId voice) const;
    float GainOf(const Voice& v) const;
    float DeviceGain(const Voice& v) const { return GainOf(v) * m_mixScale; }
    void PushLevel(VoiceId id, const Voice& v);
    // Turns the mix down at once if the voices could now clip; true if it did (every voice's level was sent again).
    bool Balance();
    void PushAllLevels();
    float m_mixScale = 1.f;

    std::unique_ptr<AudioBackend> m_backend;
    std::map<VoiceId, Voice> m_voices;
    VoiceId m_next = 1;
    glm::vec3 m_listener{0.f};
    bool m_suspended = false;
};

}  // namespace engine
