#pragma once
// The sound card, through SDL2 and SDL2_mixer. Clips are decoded by the mixer from their bytes in memory
// (WAV, MP3, Ogg) the first time they play, into a sample buffer (Mix_LoadWAV_RW) that any number of mixer
// channels play at once; a format the mixer can only stream goes to its single music stream
// (Mix_LoadMUS_RW). Each voice has a channel of its own; more channels are made when all are busy.
//
// Only one SdlAudio is open at a time; it is used from one thread at a time. The header keeps SDL out of everything
// that includes it.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Audio.h"
#include "engine/Log.h"

namespace engine {

class SdlAudio final : public AudioBackend {
public:
    // Opens the default audio device. When there is none (a machine without a sound card, CI) or the mixer
    // cannot start, this logs one warning saying why and gives the silent backend instead. Opening can take a
    // tenth of a second and more (ALSA probing for a card that is not there); SdlAudioOpener.h does it on a
    // thread of its own.
    static std::unique_ptr<AudioBackend> Open();
    // The same without a word in the log, callable from another thread than the main one (once SDL's video is
    // up, if it is to be used at all): the backend, and the lines Open would have logged, for the main thread.
    struct Opening {
        std::unique_ptr<AudioBackend> backend;
        std::vector<std::pair<LogLevel, std::string>> log;
    };
    static Opening OpenQuietly();
    ~SdlAudio() override;

    std::string_view Name() const override { return "sdl"; }
    void Start(VoiceId voice, const std::shared_ptr<const AudioClip>& clip, double offset, bool loop, float gain,
               float pan) override;
    void Stop(VoiceId voice) override;
    void Pause(VoiceId voice) override;
    void Resume(VoiceId voice) override;
    void SetLevel(VoiceId voice, float gain, float pan) override;

    // Where the device plays a voice: its mixer channel, kMusicStream, or kNowhere (it could not decode the clip,
    // or the voice is not playing there).
    static constexpr int kMusicStream = -2;
    static constexpr int kNowhere = -1;
    int Channel(VoiceId voice) const;

private:
    SdlAudio();
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace engine
