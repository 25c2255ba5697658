// Sound: reading clips from their bytes, the state of voices on the silent device as frames go by, distance
// attenuation, what a device backend is told, and the SDL backend on SDL's dummy driver.
#include "engine/Audio.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <thread>

#include "AudioTestSupport.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SdlAudio.h"
#include "engine/SdlAudioOpener.h"

using audiotest::Bytes;
using audiotest::WavShape;
using engine::Audio;
using engine::AudioClip;
using engine::AudioError;
using engine::AudioFormat;
using engine::LogCapture;
using engine::LogLevel;
using engine::VoiceId;
using engine::VoiceSettings;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

std::shared_ptr<const AudioClip> Clip(const Bytes& bytes, std::string name = "clip") {
    return AudioClip::Decode(std::move(name), bytes);
}

Bytes ReadAsset(const std::string& path) {
    std::ifstream in(std::string(VELORA_SOURCE_DIR "/assets/") + path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// ---- reading clips ------------------------------------------------------------------------------------------

TEST(AudioClipTest, WavShapesGiveTheirLength) {
    struct Case {
        const char* what;
        WavShape shape;
        int channels, rate;
        std::int64_t frames;
    };
    WavShape stereo8{44100, 2, 8, 1, 22050};
    WavShape float32{48000, 1, 32, 3, 12000};
    WavShape extensible{16000, 2, 24, 0xFFFE, 4000};
    for (const Case& c : {Case{"mono 16-bit", {}, 1, 8000, 8000}, Case{"stereo 8-bit", stereo8, 2, 44100, 22050},
                          Case{"float", float32, 1, 48000, 12000}, Case{"extensible 24-bit", extensible, 2, 16000, 4000}}) {
        SCOPED_TRACE(c.what);
        auto clip = Clip(audiotest::Wav(c.shape));
        EXPECT_EQ(clip->Format(), AudioFormat::Wav);
        EXPECT_EQ(clip->Channels(), c.channels);
        EXPECT_EQ(clip->SampleRate(), c.rate);
        EXPECT_EQ(clip->Frames(), c.frames);
        EXPECT_DOUBLE_EQ(clip->Length(), double(c.frames) / c.rate);
    }
}

TEST(AudioClipTest, WavChunksAreWalkedAndACutDataChunkCountsWhatIsThere) {
    WavShape s;  // 8 kHz mono 16-bit
    Bytes list;
    audiotest::PutTag(list, "LIST");
    audiotest::Put32(list, 3);  // odd: one pad byte follows
    list.insert(list.end(), {'a', 'b', 'c', 0});
    // The data chunk claims 1000 frames but the file ends after 301 bytes of them: 150 whole frames.
    auto clip = Clip(audiotest::Riff({list, audiotest::FormatChunk(s, 2), audiotest::DataChunk(2000, 301)}));
    EXPECT_EQ(clip->Frames(), 150);

    // The bytes are kept for the device to decode: copied, or borrowed from an owner that keeps them.
    auto wav = std::make_shared<const Bytes>(audiotest::Wav());
    auto copied = Clip(*wav);
    auto borrowed = AudioClip::Decode("borrowed", *wav, wav);
    EXPECT_TRUE(std::ranges::equal(copied->Bytes(), *wav));
    EXPECT_NE(copied->Bytes().data(), wav->data());
    EXPECT_EQ(borrowed->Bytes().data(), wav->data());
}

TEST(AudioClipTest, BadBytesAreRefusedWithTheClipNameAndTheReason) {
    WavShape s;
    WavShape adpcm = s, noChannels = s, lowRate = s;
    adpcm.code = 2;
    noChannels.channels = 0;
    lowRate.rate = 10;
    Bytes shortFormat = audiotest::Riff({{'f', 'm', 't', ' ', 4, 0, 0, 0, 1, 0, 1, 0}});
    Bytes ogg{'O', 'g', 'g', 'S', 0, 2};
    ogg.resize(28 + 8, 0);
    ogg[26] = 1;
    ogg[27] = 8;
    std::copy_n("FLAC....", 8, ogg.begin() + 28);
    struct Case {
        const char* what;
        Bytes bytes;
        const char* reason;
    };
    const std::vector<Case> cases{
        {"empty", {}, "no bytes"},
        {"text", Bytes{'h', 'e', 'l', 'l', 'o'}, "not a WAV, MP3 or Ogg file"},
        {"riff of something else", audiotest::Riff({}), "no format chunk"},
        {"riff without wave", Bytes{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'V', 'I', ' '}, "not a WAVE file"},
        {"format only", audiotest::Riff({audiotest::FormatChunk(s, 2)}), "no data chunk"},
        {"samples first", audiotest::Riff({audiotest::DataChunk(4, 4), audiotest::FormatChunk(s, 2)}),
         "samples come before the format chunk"},
        {"short format", shortFormat, "format chunk too short"},
        {"adpcm", audiotest::Wav(adpcm), "unsupported WAV encoding 2 with 16 bits"},
        {"no channels", audiotest::Wav(noChannels), "0 channels"},
        {"rate", audiotest::Wav(lowRate), "sample rate 10"},
        {"block size", audiotest::Riff({audiotest::FormatChunk(s, 3), audiotest::DataChunk(6, 6)}),
         "block size 3 does not fit 1 channels of 16 bits"},
        {"no samples", audiotest::Riff({audiotest::FormatChunk(s, 2), audiotest::DataChunk(0, 0)}), "no samples"},
        {"id3 and nothing", Bytes{'I', 'D', '3', 4, 0, 0, 0, 0, 0, 0, 0xFF, 0xFB}, "no MPEG audio frames"},
        {"mpeg sync without a frame", Bytes{0xFF, 0xFB, 0x90, 0x64, 0, 0}, "no MPEG audio frames"},
        {"ogg of another codec", ogg, "neither Vorbis nor Opus"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            Clip(c.bytes, "Sounds/bad");
            ADD_FAILURE() << "decoded";
        } catch (const AudioError& e) {
            EXPECT_THAT(e.what(), HasSubstr("Audio clip 'Sounds/bad': "));
            EXPECT_THAT(e.what(), HasSubstr(c.reason));
        }
    }
}

// The shipped MP3 copies (MPEG 2 at 22.05 kHz and MPEG 1 at 32 kHz, with the encoder's Xing and LAME headers)
// last as long as the WAVs they were encoded from.
TEST(AudioClipTest, Mp3LengthMatchesTheWavItWasMadeFrom) {
    for (const char* name : {"Music/menu_music", "Music/race_music", "Sounds/coin", "UI/UISounds/ui_click"}) {
        SCOPED_TRACE(name);
        auto wav = Clip(ReadAsset(std::string(name) + ".wav"));
        auto mp3 = Clip(ReadAsset(std::string(name) + ".mp3"));
        EXPECT_EQ(mp3->Format(), AudioFormat::Mp3);
        EXPECT_EQ(mp3->SampleRate(), wav->SampleRate());
        EXPECT_EQ(mp3->Channels(), 1);
        EXPECT_NEAR(mp3->Length(), wav->Length(), 0.005);
    }
}

// An Ogg stream: one page with the identification header, one last page with the final granule position.
Bytes OggPage(std::uint64_t granule, std::uint32_t serial, const Bytes& packet) {
    Bytes b{'O', 'g', 'g', 'S', 0, 0};
    audiotest::Put32(b, std::uint32_t(granule));
    audiotest::Put32(b, std::uint32_t(granule >> 32));
    audiotest::Put32(b, serial);
    audiotest::Put32(b, 0);  // sequence
    audiotest::Put32(b, 0);  // checksum (not read)
    b.push_back(1);
    b.push_back(std::uint8_t(packet.size()));
    b.insert(b.end(), packet.begin(), packet.end());
    return b;
}

TEST(AudioClipTest, OggLengthComesFromTheLastPageOfTheStream) {
    Bytes vorbis{1, 'v', 'o', 'r', 'b', 'i', 's', 0, 0, 0, 0, 2};
    audiotest::Put32(vorbis, 44100);
    vorbis.resize(30, 0);
    Bytes opus{'O', 'p', 'u', 's', 'H', 'e', 'a', 'd', 1, 1};
    audiotest::Put16(opus, 312);  // pre-skip
    audiotest::Put32(opus, 44100);
    opus.resize(19, 0);
    Bytes audio(40, 0x55);
    auto stream = [&](const Bytes& head, std::uint64_t last) {
        Bytes b = OggPage(0, 7, head);
        for (auto page : {OggPage(last, 7, audio), OggPage(99999999, 8, audio)}) b.insert(b.end(), page.begin(), page.end());
        return b;
    };
    auto v = Clip(stream(vorbis, 88200));  // the last page of another stream is not this one's
    EXPECT_EQ(v->Format(), AudioFormat::Ogg);
    EXPECT_EQ(v->Channels(), 2);
    EXPECT_EQ(v->SampleRate(), 44100);
    EXPECT_DOUBLE_EQ(v->Length(), 2.0);
    auto o = Clip(stream(opus, 48000 + 312));
    EXPECT_EQ(o->SampleRate(), 48000);
    EXPECT_DOUBLE_EQ(o->Length(), 1.0);
    EXPECT_THROW(Clip(stream(vorbis, 0)), AudioError);
}

// ---- voices on the silent device ----------------------------------------------------------------------------

class AudioTest : public ::testing::Test {
protected:
    AudioTest() : engine(Options()) {}
    static engine::EngineOptions Options() {
        engine::EngineOptions options;
        options.assetsDir = VELORA_FIXTURES_DIR "/engine/assets";
        return options;
    }
    Audio& audio() { return engine.GetAudio(); }
    void Run(int frames, double delta = 0.1) {
        for (int i = 0; i < frames; ++i) engine.Frame(delta);
    }
    engine::Engine engine;
    std::shared_ptr<const AudioClip> half = Clip(audiotest::WavSeconds(0.5), "half");
};

TEST_F(AudioTest, VoicePlaysOnRealTimeAndEndsWithItsClip) {
    EXPECT_EQ(audio().Backend().Name(), "silent");
    VoiceId v = audio().Play(half, {.volume = 0.8f});
    EXPECT_TRUE(audio().IsPlaying(v));
    EXPECT_EQ(audio().Clip(v), half);
    EXPECT_FLOAT_EQ(audio().Volume(v), 0.8f);
    engine.GetTime().SetTimeScale(0);  // sound goes on when the game is paused
    Run(2);
    EXPECT_NEAR(audio().Time(v), 0.2, 1e-9);
    Run(1, 1.0 / 7.0 + 0.1);  // a long frame is not clamped for sound
    EXPECT_NEAR(audio().Time(v), 0.3 + 1.0 / 7.0, 1e-9);
    Run(1);
    EXPECT_FALSE(audio().Exists(v));
    EXPECT_FALSE(audio().IsPlaying(v));
    EXPECT_EQ(audio().Time(v), 0.0);
    EXPECT_EQ(audio().VoiceCount(), 0u);
}

TEST_F(AudioTest, LoopWrapsPauseHoldsAndStopEnds) {
    VoiceId loop = audio().Play(half, {.loop = true, .startTime = 0.2});
    VoiceId once = audio().Play(half);
    EXPECT_NEAR(audio().Time(loop), 0.2, 1e-9);
    Run(4);
    EXPECT_NEAR(audio().Time(loop), 0.1, 1e-9);
    EXPECT_TRUE(audio().IsPlaying(loop));
    audio().Pause(once);
    Run(3);
    EXPECT_TRUE(audio().IsPaused(once));
    EXPECT_FALSE(audio().IsPlaying(once));
    EXPECT_NEAR(audio().Time(once), 0.4, 1e-9);
    audio().Resume(once);
    Run(2);
    EXPECT_FALSE(audio().Exists(once));
    audio().SetLoop(loop, false);
    Run(1);
    EXPECT_TRUE(audio().Exists(loop));
    audio().Stop(loop);
    EXPECT_FALSE(audio().Exists(loop));
    // Ids that are gone, or never were, change nothing.
    for (VoiceId gone : {loop, VoiceId(0), VoiceId(777)}) {
        audio().Stop(gone);
        audio().Resume(gone);
        audio().SetVolume(gone, 1.f);
        EXPECT_EQ(audio().Volume(gone), 0.f);
    }
    EXPECT_EQ(audio().Play(nullptr), 0u);
}

TEST_F(AudioTest, StartTimesOutsideTheClipStartAtTheTop) {
    for (double start : {-1.0, 0.5, 9.0, std::nan("")}) {
        VoiceId v = audio().Play(half, {.startTime = start});
        EXPECT_EQ(audio().Time(v), 0.0) << start;
    }
}

TEST_F(AudioTest, PlacedVoicesFadeWithDistanceFromTheListener) {
    struct Case {
        float blend, maxDistance;
        glm::vec3 position;
        float gain;
    };
    for (const Case& c : {Case{0.f, 10.f, {50, 0, 0}, 0.5f}, Case{1.f, 10.f, {0, 0, 0}, 0.5f},
                          Case{1.f, 10.f, {0, 6, 8}, 0.f}, Case{1.f, 10.f, {0, 3, 4}, 0.25f},
                          Case{0.5f, 10.f, {20, 0, 0}, 0.25f}, Case{1.f, 0.f, {20, 0, 0}, 0.5f},
                          Case{3.f, 10.f, {0, 0, 5}, 0.25f}}) {
        VoiceId v = audio().Play(half, {.volume = 0.5f, .spatialBlend = c.blend, .position = c.position,
                                        .maxDistance = c.maxDistance});
        EXPECT_FLOAT_EQ(audio().Gain(v), c.gain) << c.blend << " " << c.position.y;
    }
    VoiceId v = audio().Play(half, {.spatialBlend = 1.f, .position = {5, 0, 0}, .maxDistance = 10.f});
    audio().SetListenerPosition({10, 0, 0});
    EXPECT_FLOAT_EQ(audio().Gain(v), 0.5f);
    audio().SetPosition(v, {12, 0, 0});
    EXPECT_FLOAT_EQ(audio().Gain(v), 0.8f);
    audio().SetMaxDistance(v, 4.f);
    EXPECT_FLOAT_EQ(audio().Gain(v), 0.5f);
    audio().SetSpatialBlend(v, 0.f);
    EXPECT_FLOAT_EQ(audio().Gain(v), 1.f);
}

// ---- what a device is told ----------------------------------------------------------------------------------

struct DeviceLog {
    std::vector<std::string> calls;
};

class RecordingDevice : public engine::AudioBackend {
public:
    explicit RecordingDevice(DeviceLog& log) : m_log(log) {}
    std::string_view Name() const override { return "recording"; }
    void Start(VoiceId v, const std::shared_ptr<const AudioClip>& clip, double offset, bool loop, float gain,
               float pan) override {
        Note(fmt::format("start {0} {1} at {2:.2f}{3} gain {4:.2f} pan {5:.1f}", v, clip->Name(), offset,
                         loop ? " loop" : "", gain, pan));
    }
    void Stop(VoiceId v) override { Note(fmt::format("stop {0}", v)); }
    void Pause(VoiceId v) override { Note(fmt::format("pause {0}", v)); }
    void Resume(VoiceId v) override { Note(fmt::format("resume {0}", v)); }
    void SetLevel(VoiceId v, float gain, float pan) override { Note(fmt::format("level {0} {1:.2f} {2:.1f}", v, gain, pan)); }

private:
    void Note(std::string line) { m_log.calls.push_back(std::move(line)); }
    DeviceLog& m_log;
};

TEST_F(AudioTest, TheDeviceMirrorsEveryVoice) {
    DeviceLog first, second;
    engine.SetAudio(std::make_unique<RecordingDevice>(first));
    VoiceId a = audio().Play(half, {.volume = 0.5f, .loop = true, .pan = -0.5f, .startTime = 0.25});
    VoiceId b = audio().Play(half);
    audio().SetVolume(b, 0.25f);
    Run(3);  // a wraps: from then on the device loops the whole clip
    audio().Pause(b);
    EXPECT_THAT(first.calls, ElementsAre("start 1 half at 0.25 loop gain 0.50 pan -0.5", "start 2 half at 0.00 gain 1.00 pan 0.0",
                                         "level 2 0.25 0.0", "start 1 half at 0.00 loop gain 0.50 pan -0.5", "pause 2"));
    first.calls.clear();
    // A new device takes the voices over where they are; the old one lets them go.
    engine.SetAudio(std::make_unique<RecordingDevice>(second));
    EXPECT_THAT(first.calls, ElementsAre("stop 1", "stop 2"));
    EXPECT_THAT(second.calls, ElementsAre("start 1 half at 0.05 loop gain 0.50 pan -0.5", "start 2 half at 0.30 gain 0.25 pan 0.0",
                                          "pause 2"));
    second.calls.clear();
    audio().Resume(b);
    Run(3);  // b ends with its clip
    EXPECT_THAT(second.calls, ElementsAre("resume 2", "stop 2"));
    engine.SetAudio(nullptr);
    EXPECT_EQ(audio().Backend().Name(), "silent");
    EXPECT_TRUE(audio().IsPlaying(a));
}

// Away from the player the device holds every voice where it is and one started meanwhile starts held; back, the
// voices the game has not paused itself go on. The game's own state of each voice never changes.
TEST_F(AudioTest, SuspendedSoundIsHeldOnTheDeviceAndGoesOnWhereItWas) {
    DeviceLog device;
    engine.SetAudio(std::make_unique<RecordingDevice>(device));
    VoiceId music = audio().Play(half, {.loop = true});
    VoiceId paused = audio().Play(half);
    audio().Pause(paused);
    Run(1);
    device.calls.clear();

    audio().SetSuspended(true);
    EXPECT_TRUE(audio().Suspended());
    VoiceId late = audio().Play(half, {.loop = true});
    audio().Resume(paused);         // the game resumes it meanwhile: it waits for the return
    audio().SetLoop(music, false);  // the device starts it over from where it is, held as well
    Run(20);                        // two seconds: nothing advances, nothing ends
    EXPECT_THAT(device.calls, ElementsAre("pause 1", "start 3 half at 0.00 loop gain 1.00 pan 0.0", "pause 3", "stop 1",
                                          "start 1 half at 0.10 gain 1.00 pan 0.0", "pause 1"));
    EXPECT_NEAR(audio().Time(music), 0.1, 1e-9);
    EXPECT_TRUE(audio().IsPlaying(music));
    EXPECT_TRUE(audio().IsPlaying(paused));
    device.calls.clear();
    audio().SetSuspended(true);
    EXPECT_THAT(device.calls, testing::IsEmpty());

    audio().Pause(late);
    audio().SetSuspended(false);
    EXPECT_THAT(device.calls, ElementsAre("resume 1", "resume 2"));
    Run(1);
    EXPECT_NEAR(audio().Time(music), 0.2, 1e-9);
    EXPECT_TRUE(audio().IsPaused(late));
    engine.SetAudio(nullptr);  // before the log goes
}

// A clip's peak is its loudest sample; the compressed formats, whose samples only the device decodes, count as
// full scale.
TEST(AudioClipTest, WavPeaksAreReadFromTheSamples) {
    struct Case {
        std::uint16_t bits, code;
        std::uint64_t raw;
        float peak;
    };
    float quarter = 0.25f;
    std::uint32_t quarterBits;
    std::memcpy(&quarterBits, &quarter, 4);
    for (const Case& c : {Case{16, 1, 16384, 0.5f}, Case{16, 1, 0x8000, 1.f}, Case{16, 1, 0, 0.f},
                          Case{8, 1, 192, 0.5f}, Case{24, 1, 0xC00000, 0.5f}, Case{32, 3, quarterBits, 0.25f}}) {
        audiotest::WavShape shape;
        shape.bits = c.bits;
        shape.code = c.code;
        shape.frames = 100;
        EXPECT_FLOAT_EQ(Clip(audiotest::WavOf(shape, c.raw))->Peak(), c.peak) << c.bits << " bits, raw " << c.raw;
    }
}

// Voices that could add up past full scale are all turned down together before the device hears them, at once;
// when the load falls the mix comes back up gradually, never past what the voices playing allow.
TEST_F(AudioTest, TheMixIsTurnedDownBeforeItCouldClipAndComesBackSlowly) {
    DeviceLog log;
    engine.SetAudio(std::make_unique<RecordingDevice>(log));
    audiotest::WavShape shape;
    shape.frames = 80000;  // 10 s
    auto loud = Clip(audiotest::WavOf(shape, 16384), "loud");  // peak 0.5
    // What the device is told for each voice's gain, times the clip's peak, summed: what the mix can reach.
    auto reach = [&](std::initializer_list<VoiceId> voices) {
        float sum = 0.f;
        for (VoiceId v : voices) sum += audio().Gain(v) * audio().MixScale() * audio().Clip(v)->Peak();
        return sum;
    };
    VoiceId a = audio().Play(loud, {.loop = true});
    EXPECT_FLOAT_EQ(audio().MixScale(), 1.f) << "room for one";
    VoiceId b = audio().Play(loud, {.volume = 0.8f});
    EXPECT_FLOAT_EQ(audio().Load(), 0.9f);
    EXPECT_NEAR(audio().MixScale(), Audio::kHeadroom / 0.9f, 1e-6);
    EXPECT_LE(reach({a, b}), Audio::kHeadroom + 1e-6);
    // The first voice was turned down before the second started, which started turned down.
    EXPECT_THAT(log.calls, ElementsAre("start 1 loud at 0.00 loop gain 1.00 pan 0.0", "level 1 0.99 0.0",
                                       "level 2 0.79 0.0", "start 2 loud at 0.00 gain 0.79 pan 0.0"));
    VoiceId c = audio().Play(loud);
    audio().SetVolume(c, 1.f);
    EXPECT_LE(reach({a, b, c}), Audio::kHeadroom + 1e-6);
    const float low = audio().MixScale();
    EXPECT_NEAR(low, Audio::kHeadroom / 1.4f, 1e-6);

    audio().Pause(b);  // a paused voice adds nothing; the rise is gradual
    audio().Stop(c);
    Run(1);
    EXPECT_NEAR(audio().MixScale(), low + Audio::kRelease * 0.1f, 1e-5);
    Run(20);
    EXPECT_FLOAT_EQ(audio().MixScale(), 1.f);
    audio().Resume(b);  // back in: down again at once
    EXPECT_LE(reach({a, b}), Audio::kHeadroom + 1e-6);
    engine.SetAudio(nullptr);  // before the log goes
}

// ---- the SDL backend ----------------------------------------------------------------------------------------

class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (m_old) setenv(m_name, m_old->c_str(), 1);
        else unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

TEST(SdlAudioTest, NoDeviceFallsBackToSilentWithOneWarning) {
    ScopedEnv driver("SDL_AUDIODRIVER", "velora-no-such-driver");
    LogCapture log;
    auto backend = engine::SdlAudio::Open();
    EXPECT_EQ(backend->Name(), "silent");
    int warnings = 0;
    for (auto& line : log.Lines()) warnings += line.level == LogLevel::Warning;
    EXPECT_EQ(warnings, 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "No audio device could be opened ("));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "); sound is silent"));
}

// SDL's dummy driver mixes without a sound card, so the mixer really decodes and plays here.
TEST(SdlAudioTest, MixerDecodesAndPlaysWavAndMp3OnChannelsOfTheirOwn) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    LogCapture log;
    auto opened = engine::SdlAudio::Open();
    ASSERT_EQ(opened->Name(), "sdl");
    auto* sdl = static_cast<engine::SdlAudio*>(opened.get());
    EXPECT_EQ(engine::SdlAudio::Open()->Name(), "silent");  // one device at a time
    Audio audio(std::move(opened));
    auto wav = Clip(ReadAsset("Sounds/coin.wav"), "coin.wav");
    auto mp3 = Clip(ReadAsset("Music/race_music.mp3"), "race_music.mp3");
    VoiceId a = audio.Play(wav, {.loop = true});
    VoiceId b = audio.Play(mp3, {.volume = 0.5f, .pan = 1.f, .startTime = 1.0});
    VoiceId c = audio.Play(wav);
    std::vector<int> channels{sdl->Channel(a), sdl->Channel(b), sdl->Channel(c)};
    for (int ch : channels) EXPECT_GE(ch, 0);
    EXPECT_NE(channels[0], channels[1]);
    EXPECT_NE(channels[0], channels[2]);
    EXPECT_NE(channels[1], channels[2]);
    audio.Pause(b);
    audio.Stop(a);
    EXPECT_EQ(sdl->Channel(a), engine::SdlAudio::kNowhere);
    EXPECT_GE(sdl->Channel(b), 0);
    // Many at once: the mixer gets more channels.
    std::vector<VoiceId> many;
    for (int i = 0; i < 40; ++i) many.push_back(audio.Play(wav));
    for (VoiceId v : many) EXPECT_GE(sdl->Channel(v), 0);
    audio.StopAll();
    EXPECT_EQ(sdl->Channel(b), engine::SdlAudio::kNowhere);
    EXPECT_FALSE(log.Contains(LogLevel::Warning, "cannot"));
}

// Opening on a thread of its own: nothing reaches the log from there; taking the device logs what opening had to
// say, once, on the thread that takes it.
TEST(SdlAudioOpenerTest, OpensBesideTheGameAndLogsWhenTaken) {
    struct Case {
        const char* driver;
        std::string_view backend;
        LogLevel level;
        const char* line;
    };
    for (const Case& c : {Case{"dummy", "sdl", LogLevel::Info, "Audio device open: "},
                          Case{"velora-no-such-driver", "silent", LogLevel::Warning, "No audio device could be opened ("}}) {
        SCOPED_TRACE(c.driver);
        ScopedEnv driver("SDL_AUDIODRIVER", c.driver);
        LogCapture log;
        engine::SdlAudioOpener opener;
        for (int i = 0; i < 10000 && !opener.Ready(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(opener.Ready());
        EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text;
        auto backend = opener.Take();
        ASSERT_NE(backend, nullptr);
        EXPECT_EQ(backend->Name(), c.backend);
        EXPECT_TRUE(log.Contains(c.level, c.line));
        const size_t lines = log.Lines().size();
        EXPECT_EQ(opener.Take(), nullptr);
        EXPECT_EQ(log.Lines().size(), lines);
    }
}

// What was asked for before the device was up: the music plays on it from where it has got to; a sound that was
// over by then stays unheard.
TEST(SdlAudioOpenerTest, SoundsFromBeforeTheDeviceIsUpPlayOnItWhereTheyAre) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    LogCapture log;
    engine::SdlAudioOpener opener;
    Audio audio;  // silent until the device is taken
    auto music = Clip(ReadAsset("Music/race_music.mp3"), "race_music.mp3");
    auto coin = Clip(ReadAsset("Sounds/coin.wav"), "coin.wav");
    VoiceId tune = audio.Play(music, {.loop = true});
    VoiceId blip = audio.Play(coin);
    audio.Update(coin->Length() + 0.25);
    while (!opener.Ready()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    auto device = opener.Take();
    ASSERT_EQ(device->Name(), "sdl");
    auto* sdl = static_cast<engine::SdlAudio*>(device.get());
    audio.SetBackend(std::move(device));
    EXPECT_NE(sdl->Channel(tune), engine::SdlAudio::kNowhere);
    EXPECT_NEAR(audio.Time(tune), coin->Length() + 0.25, 1e-9);
    EXPECT_FALSE(audio.Exists(blip));
    EXPECT_EQ(sdl->Channel(blip), engine::SdlAudio::kNowhere);
    audio.StopAll();
}

}  // namespace
