/*
 * Plays voices through SDL_mixer, whose functions are reached through g_mix. OpenQuietly claims
 * g_open, starts SDL audio and the mixer in turn, undoes what it has started when a step fails,
 * and then falls back to SilentAudio. Start has Impl decode the clip and choose a channel or the
 * music stream, then records the voice both ways, voice to channel and channel to voice. Later
 * calls look the voice up and act only while both records agree, so a channel that has passed to
 * another voice is left alone.
 */
#include "engine/SdlAudio.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <vector>

#include "engine/Log.h"
#include "engine/MixerLibrary.h"

namespace engine {

namespace {
std::atomic<bool> g_open = false;         // set by whichever thread opens the device
const MixerLibrary* g_mix = nullptr;      // loaded before the first device opens
constexpr int kFirstChannels = 32;
}  // namespace

struct SdlAudio::Impl {
    // What the mixer made of one clip; freed once no voice holds the clip any more.
    struct DeviceClip {
        std::weak_ptr<const AudioClip> clip;
        Mix_Chunk* chunk = nullptr;
        Mix_Music* music = nullptr;
    };
    std::map<const AudioClip*, DeviceClip> clips;
    std::map<VoiceId, int> voices;          // voice -> channel or kMusicStream
    std::vector<VoiceId> owners;            // channel -> voice (0: none)
    std::vector<Mix_Chunk*> parts;          // channel -> the tail of a chunk, for a voice started part-way
    // Id 0 stands for nobody here and in owners, so a real voice must never carry it.
    VoiceId musicOwner = 0;
    int frameBytes = 4, frequency = 44100;

    ~Impl() {
        // Playback stops before any buffer goes, and the tails are freed ahead of the clips
        // because they point into the clips' samples.
        g_mix->HaltChannel(-1);
        g_mix->HaltMusic();
        for (Mix_Chunk* part : parts)
            if (part) g_mix->FreeChunk(part);
        for (auto& [key, c] : clips) Free(c);
    }

    static void Free(DeviceClip& c) {
        if (c.chunk) g_mix->FreeChunk(c.chunk);
        if (c.music) g_mix->FreeMusic(c.music);
        c.chunk = nullptr;
        c.music = nullptr;
    }

    // The mixer's decoding of a clip, made on first use. A clip the mixer cannot read is reported once.
    DeviceClip* Prepare(const std::shared_ptr<const AudioClip>& clip) {
        // Dead clips are swept before the lookup because the map is keyed by address: a new clip
        // may be allocated where an old one was, and would otherwise be given the old one's sound.
        for (auto it = clips.begin(); it != clips.end();) {
            if (it->second.clip.expired()) {
                Free(it->second);
                it = clips.erase(it);
            } else {
                ++it;
            }
        }
        auto [it, added] = clips.try_emplace(clip.get());
        DeviceClip& c = it->second;
        // A clip that failed to decode keeps its entry with both pointers null, so later starts
        // return here without decoding or warning again.
        if (!added) return (c.chunk || c.music) ? &c : nullptr;
        c.clip = clip;
        auto bytes = clip->Bytes();
        c.chunk = g_mix->LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1);
        if (!c.chunk) {
            std::string chunkError = Mix_GetError();
            c.music = g_mix->LoadMUS_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1);
            if (!c.music) {
                Log::Warning("Audio clip '{0}' ({1}) cannot be decoded by the mixer ({2}); it plays silent",
                             clip->Name(), AudioFormatName(clip->Format()), chunkError);
                return nullptr;
            }
        }
        return &c;
    }

    // Prefers an idle channel nobody owns, then an idle one whose sound ended by itself and whose
    // owner is still on record; the caller must Release the result to drop that owner. When all
    // are busy the count doubles: 32 channels become 64 and the first new one, 32, is returned.
    int FreeChannel() {
        int count = int(owners.size());
        for (int ch = 0; ch < count; ++ch)
            if (owners[ch] == 0 && !g_mix->Playing(ch)) return ch;
        for (int ch = 0; ch < count; ++ch)
            if (!g_mix->Playing(ch)) return ch;
        int grown = g_mix->AllocateChannels(count * 2);
        owners.resize(size_t(grown), 0);
        parts.resize(size_t(grown), nullptr);
        // The mixer may grant fewer channels than asked; without a single new one there is no
        // index to give.
        return grown > count ? count : kNowhere;
    }

    void Release(int ch) {
        if (VoiceId old = owners[size_t(ch)]) voices.erase(old);
        owners[size_t(ch)] = 0;
        if (parts[size_t(ch)]) {
            g_mix->FreeChunk(parts[size_t(ch)]);
            parts[size_t(ch)] = nullptr;
        }
    }

    // Levels round down, so the mixer never plays a voice louder than Audio's mix allows for.
    static int MixerVolume(float gain) { return int(std::floor(std::clamp(gain, 0.f, 1.f) * MIX_MAX_VOLUME)); }

    // Panning only lowers the side the sound moves away from: pan 0.5 gives left 128 and right
    // 255, and pan 0 gives 255 on both. The music stream takes the volume alone, since the mixer's
    // panning works on channels.
    void Level(int ch, float gain, float pan) {
        if (ch == kMusicStream) {
            g_mix->VolumeMusic(MixerVolume(gain));
            return;
        }
        g_mix->Volume(ch, MixerVolume(gain));
        auto side = [](float away) { return Uint8(std::lround(255.f * std::clamp(1.f - away, 0.f, 1.f))); };
        g_mix->SetPanning(ch, side(pan), side(-pan));
    }

    void Halt(VoiceId voice) {
        auto it = voices.find(voice);
        if (it == voices.end()) return;
        int ch = it->second;
        voices.erase(it);
        if (ch == kMusicStream) {
            // The stream is halted only for the voice that holds it now, so stopping an earlier
            // one cannot cut off its successor.
            if (musicOwner == voice) {
                g_mix->HaltMusic();
                musicOwner = 0;
            }
            return;
        }
        if (owners[size_t(ch)] != voice) return;  // finished on the device; the channel plays another voice now
        g_mix->HaltChannel(ch);
        Release(ch);
    }
};

std::unique_ptr<AudioBackend> SdlAudio::Open() {
    Opening opening = OpenQuietly();
    for (const auto& [level, text] : opening.log) Log::Write(level, text);
    return std::move(opening.backend);
}

SdlAudio::Opening SdlAudio::OpenQuietly() {
    Opening out;
    auto note = [&](LogLevel level, std::string text) { out.log.emplace_back(level, std::move(text)); };
    auto silent = [&](const std::string& why) {
        note(LogLevel::Warning, fmt::format("No audio device could be opened ({0}); sound is silent", why));
        out.backend = std::make_unique<SilentAudio>();
        return std::move(out);
    };
    // The exchange tests and claims in one step, so two threads cannot both go on. This exit
    // leaves the flag set because it belongs to the other backend; the failures below clear the
    // claim made here.
    if (g_open.exchange(true)) return silent("the device is already open for another audio backend");
    std::string unloaded;
    if (!g_mix) g_mix = MixerLibrary::Load(unloaded);
    if (!g_mix) {
        g_open = false;
        return silent(unloaded);
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        g_open = false;
        return silent(SDL_GetError());
    }
    int decoders = g_mix->Init(MIX_INIT_MP3 | MIX_INIT_OGG | MIX_INIT_OPUS);
    if (g_mix->OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        // The message is copied before the clean-up calls, which may replace SDL's error text.
        std::string why = Mix_GetError();
        g_mix->Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        g_open = false;
        return silent(why);
    }
    // A missing decoder is no reason to give up the device, as clips in other formats still play.
    if (!(decoders & MIX_INIT_MP3)) note(LogLevel::Warning, "The audio mixer has no MP3 decoder; MP3 clips play silent");
    if (!(decoders & MIX_INIT_OGG)) note(LogLevel::Warning, "The audio mixer has no Ogg Vorbis decoder; Ogg clips play silent");
    std::unique_ptr<SdlAudio> audio(new SdlAudio);
    Impl& m = *audio->m_impl;
    int count = g_mix->AllocateChannels(kFirstChannels);
    m.owners.assign(size_t(count), 0);
    m.parts.assign(size_t(count), nullptr);
    Uint16 format = 0;
    int channels = 2;
    // The device may settle on another format than the one requested, and Start turns seconds into
    // bytes with these values. For 16-bit stereo a frame is 16 / 8 * 2 = 4 bytes.
    g_mix->QuerySpec(&m.frequency, &format, &channels);
    m.frameBytes = std::max(1, int(SDL_AUDIO_BITSIZE(format)) / 8 * channels);
    note(LogLevel::Info, fmt::format("Audio device open: {0} Hz, {1} channels, driver {2}", m.frequency, channels,
                                     SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?"));
    out.backend = std::move(audio);
    return out;
}

SdlAudio::SdlAudio() : m_impl(std::make_unique<Impl>()) {}

SdlAudio::~SdlAudio() {
    // Impl's destructor still calls the mixer, so it must run before the device closes. The flag
    // is cleared last, so that no other backend can open while this one is shutting down.
    m_impl.reset();
    g_mix->CloseAudio();
    g_mix->Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_open = false;
}

void SdlAudio::Start(VoiceId voice, const std::shared_ptr<const AudioClip>& clip, double offset, bool loop,
                     float gain, float pan) {
    Impl& m = *m_impl;
    // A voice started again first gives up the place it had, so it never sounds twice.
    m.Halt(voice);
    Impl::DeviceClip* c = m.Prepare(clip);
    if (!c) return;
    if (c->music) {
        // There is one music stream, so new music displaces the voice that held it; from here on
        // Channel answers kNowhere for that voice.
        if (m.musicOwner) m.voices.erase(m.musicOwner);
        m.Level(kMusicStream, gain, pan);
        if (g_mix->PlayMusic(c->music, loop ? -1 : 0) != 0) {
            Log::Warning("Audio clip '{0}' cannot be played by the mixer ({1})", clip->Name(), Mix_GetError());
            m.musicOwner = 0;
            return;
        }
        // The position applies to music already playing, so this has to follow PlayMusic.
        if (offset > 0) g_mix->SetMusicPosition(offset);
        m.musicOwner = voice;
        m.voices[voice] = kMusicStream;
        return;
    }
    int ch = m.FreeChannel();
    if (ch == kNowhere) {
        Log::Warning("No mixer channel is free for audio clip '{0}'", clip->Name());
        return;
    }
    // Clears what the channel's last sound left behind, its owner and its tail, before a new tail
    // is stored in the same slot.
    m.Release(ch);
    Mix_Chunk* chunk = c->chunk;
    // A part-way start plays the tail of the sample buffer once; Audio starts the voice again from the top
    // when it loops.
    Uint32 skip = Uint32(std::floor(offset * m.frequency)) * Uint32(m.frameBytes);
    // The skip is counted in whole frames, so the left and right samples keep their places: 0.5 s
    // at 44100 Hz with 4-byte frames is 22050 * 4 = 88200 bytes. QuickLoad_RAW does not copy, so
    // the tail shares the clip's buffer.
    if (skip > 0 && skip < chunk->alen) {
        m.parts[size_t(ch)] = g_mix->QuickLoad_RAW(chunk->abuf + skip, chunk->alen - skip);
        chunk = m.parts[size_t(ch)];
        loop = false;
    }
    // The level is set before playback starts, so that the first samples are not heard at the
    // volume of the channel's previous sound.
    m.Level(ch, gain, pan);
    // The chunk is null when the tail could not be made. The voice is recorded only after this
    // check, so a failed start leaves no entry behind.
    if (!chunk || g_mix->PlayChannel(ch, chunk, loop ? -1 : 0) < 0) {
        Log::Warning("Audio clip '{0}' cannot be played by the mixer ({1})", clip->Name(), Mix_GetError());
        m.Release(ch);
        return;
    }
    m.owners[size_t(ch)] = voice;
    m.voices[voice] = ch;
}

void SdlAudio::Stop(VoiceId voice) { m_impl->Halt(voice); }

void SdlAudio::Pause(VoiceId voice) {
    // kNowhere must not reach the mixer, which takes channel -1 to mean all channels; hence the
    // test for ch >= 0 here and in Resume, and the check in SetLevel.
    int ch = Channel(voice);
    if (ch == kMusicStream) g_mix->PauseMusic();
    else if (ch >= 0) g_mix->Pause(ch);
}

void SdlAudio::Resume(VoiceId voice) {
    int ch = Channel(voice);
    if (ch == kMusicStream) g_mix->ResumeMusic();
    else if (ch >= 0) g_mix->Resume(ch);
}

void SdlAudio::SetLevel(VoiceId voice, float gain, float pan) {
    int ch = Channel(voice);
    if (ch != kNowhere) m_impl->Level(ch, gain, pan);
}

int SdlAudio::Channel(VoiceId voice) const {
    auto it = m_impl->voices.find(voice);
    if (it == m_impl->voices.end()) return kNowhere;
    int ch = it->second;
    if (ch == kMusicStream) return m_impl->musicOwner == voice ? ch : kNowhere;
    return m_impl->owners[size_t(ch)] == voice ? ch : kNowhere;
}

}  // namespace engine
