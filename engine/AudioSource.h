#pragma once
// A sound played by a scene object through the engine's audio (silent headless, the sound card in a window).
// `clip` is a resource path without extension ("Sounds/crash"), found in the built-in resources folders as a
// .wav, .ogg or .mp3 file, in that order; clips are decoded once and shared.
#include <memory>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Component.h"

namespace engine {

class Engine;

// The clip at a resource path without extension, or nullptr (with one error naming the path and the folders
// searched) when there is none or it cannot be read.
std::shared_ptr<const AudioClip> LoadAudioClip(Engine& engine, const std::string& path);

class AudioSource : public Component {
public:
    std::string clip;
    float volume = 1.f;
    bool loop = false;
    bool playOnAwake = false;
    bool mute = false;
    float spatialBlend = 0.f;  // 0 heard the same everywhere .. 1 placed at the object
    float maxDistance = 100.f;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    ~AudioSource() override;

    // Plays the clip from its start (a playing one starts over).
    void Play();
    void Stop();
    bool IsPlaying() const;
    // Plays another clip once on top of whatever plays, at this volume times the source's.
    void PlayOneShot(std::string clipPath, float volumeScale = 1.f);
    void SetVolume(float value);
    void SetMute(bool value);
    void SetLoop(bool value);

    VoiceId Voice() const { return m_voice; }

private:
    VoiceSettings Settings(float scale) const;
    void Sync();
    VoiceId m_voice = 0;
    std::vector<std::pair<VoiceId, float>> m_shots;  // voice, volume scale
};

void RegisterAudioSourceType();

}  // namespace engine
