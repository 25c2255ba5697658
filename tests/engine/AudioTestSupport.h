#pragma once
// Clip bytes made on the spot for the sound tests: a WAV of an exact length, and the pieces of one.
#include <cstdint>
#include <string>
#include <vector>

namespace audiotest {

using Bytes = std::vector<std::uint8_t>;

inline void Put16(Bytes& b, std::uint32_t v) {
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
}
inline void Put32(Bytes& b, std::uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
inline void PutTag(Bytes& b, const char* tag) {
    for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(tag[i]));
}

struct WavShape {
    std::uint32_t rate = 8000;
    std::uint16_t channels = 1;
    std::uint16_t bits = 16;
    std::uint16_t code = 1;  // 1 PCM, 3 float, 0xFFFE extensible
    std::uint32_t frames = 8000;
};

inline Bytes FormatChunk(const WavShape& s, std::uint16_t blockAlign) {
    Bytes b;
    PutTag(b, "fmt ");
    bool extensible = s.code == 0xFFFE;
    Put32(b, extensible ? 40 : 16);
    Put16(b, s.code);
    Put16(b, s.channels);
    Put32(b, s.rate);
    Put32(b, s.rate * blockAlign);
    Put16(b, blockAlign);
    Put16(b, s.bits);
    if (extensible) {
        Put16(b, 22);
        Put16(b, s.bits);
        Put32(b, 0);
        Put16(b, 1);  // PCM sub-format
        for (int i = 0; i < 14; ++i) b.push_back(0);
    }
    return b;
}

inline Bytes Riff(const std::vector<Bytes>& chunks) {
    Bytes body;
    PutTag(body, "WAVE");
    for (auto& c : chunks) body.insert(body.end(), c.begin(), c.end());
    Bytes b;
    PutTag(b, "RIFF");
    Put32(b, std::uint32_t(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

inline Bytes DataChunk(std::uint32_t declared, std::uint32_t present) {
    Bytes b;
    PutTag(b, "data");
    Put32(b, declared);
    b.resize(b.size() + present, 0);
    return b;
}

// A silent WAV of exactly s.frames frames.
inline Bytes Wav(const WavShape& s = {}) {
    auto blockAlign = std::uint16_t(s.channels * s.bits / 8);
    std::uint32_t size = s.frames * blockAlign;
    return Riff({FormatChunk(s, blockAlign), DataChunk(size, size)});
}

// A WAV whose every sample holds this raw value (little-endian, as wide as s.bits), for a clip of known peak.
inline Bytes WavOf(const WavShape& s, std::uint64_t raw) {
    auto blockAlign = std::uint16_t(s.channels * s.bits / 8);
    std::uint32_t size = s.frames * blockAlign;
    Bytes data;
    PutTag(data, "data");
    Put32(data, size);
    for (std::uint32_t i = 0; i < s.frames * s.channels; ++i)
        for (int k = 0; k < s.bits / 8; ++k) data.push_back(std::uint8_t(raw >> (8 * k)));
    return Riff({FormatChunk(s, blockAlign), data});
}

// A silent 8 kHz mono WAV lasting this many seconds.
inline Bytes WavSeconds(double seconds) {
    WavShape s;
    s.frames = std::uint32_t(seconds * s.rate + 0.5);
    return Wav(s);
}

}  // namespace audiotest
