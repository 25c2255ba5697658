#pragma once
// Audio clips: WAV (PCM or float), MP3 and Ogg (Vorbis or Opus) files, their format, channels, rate and length
// read from their bytes, which the clip keeps for the device to decode. Bytes that are not such a file are
// refused with an AudioError that names the clip and what is wrong.
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Bytes that are not a clip this engine can play; the message names the clip and what is wrong.
class AudioError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class AudioFormat { Wav, Mp3, Ogg };
std::string_view AudioFormatName(AudioFormat format);  // "wav", "mp3", "ogg"

// One encoded clip: its format, channels, rate and length read from its bytes, and the bytes themselves
// for the device to decode.
class AudioClip {
public:
    // Reads a WAV (PCM or float), an MP3 or an Ogg (Vorbis or Opus) file. The bytes are copied unless an owner
    // that keeps them alive is given. Throws AudioError.
    static std::shared_ptr<const AudioClip> Decode(std::string name, std::span<const std::uint8_t> bytes,
                                                   std::shared_ptr<const void> owner = nullptr);

    const std::string& Name() const { return m_name; }
    AudioFormat Format() const { return m_format; }
    int Channels() const { return m_channels; }
    int SampleRate() const { return m_sampleRate; }
    std::int64_t Frames() const { return m_frames; }  // samples per channel
    double Length() const { return double(m_frames) / m_sampleRate; }  // seconds
    std::span<const std::uint8_t> Bytes() const { return m_bytes; }
    // The loudest sample as a fraction of full scale: read from a WAV's samples, 1 for the compressed formats
    // (whose samples only the device decodes).
    float Peak() const { return m_peak; }

private:
    AudioClip() = default;
    std::string m_name;
    AudioFormat m_format = AudioFormat::Wav;
    int m_channels = 0;
    int m_sampleRate = 0;
    std::int64_t m_frames = 0;
    float m_peak = 1.f;
    std::shared_ptr<const void> m_owner;
    std::vector<std::uint8_t> m_copy;
    std::span<const std::uint8_t> m_bytes;
};

}  // namespace engine
