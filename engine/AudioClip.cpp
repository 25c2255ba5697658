/*
 * Reads from the headers of WAV, MP3 and Ogg bytes how many channels and frames a clip has and at
 * what rate, without decoding compressed sound. AudioClip::Decode picks a reader by the first
 * bytes; the reader returns a Shape or throws AudioError, and Decode adds the clip's name to the
 * message. The clip then keeps the encoded bytes themselves, borrowed or copied. Only WAV samples
 * are measured for their peak; the other formats keep full scale, so the mixer assumes the loudest
 * case for them.
 */
#include "engine/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <fmt/format.h>

namespace engine {

std::string_view AudioFormatName(AudioFormat format) {
    switch (format) {
        case AudioFormat::Wav: return "wav";
        case AudioFormat::Mp3: return "mp3";
        case AudioFormat::Ogg: return "ogg";
    }
    // Reached only by a value outside the enumerators.
    return "?";
}

// ---- reading clips ------------------------------------------------------------------------------------------

namespace {

using Bytes = std::span<const std::uint8_t>;

// None of these number readers checks the range; the caller must have made sure that the bytes are
// there. Tag below does its own check and is simply false past the end.
std::uint32_t U16(Bytes b, size_t at) { return b[at] | (b[at + 1] << 8); }
std::uint32_t U32(Bytes b, size_t at) { return U16(b, at) | (U16(b, at + 2) << 16); }
std::uint32_t U32BE(Bytes b, size_t at) {
    return (std::uint32_t(b[at]) << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3];
}
std::uint64_t U64(Bytes b, size_t at) { return U32(b, at) | (std::uint64_t(U32(b, at + 4)) << 32); }
bool Tag(Bytes b, size_t at, std::string_view tag) {
    return at + tag.size() <= b.size() && std::memcmp(b.data() + at, tag.data(), tag.size()) == 0;
}

struct Shape {
    AudioFormat format;
    int channels = 0, sampleRate = 0;
    std::int64_t frames = 0;
    float peak = 1.f;  // full scale unless the samples say otherwise
};

// The largest magnitude among the samples of a WAV data chunk, as a fraction of full scale.
float WavPeak(Bytes b, size_t at, size_t bytes, std::uint32_t code, std::uint32_t bits) {
    const size_t step = bits / 8;
    double peak = 0;
    for (size_t i = at; i + step <= at + bytes; i += step) {
        double v = 0;
        if (code == 3 && bits == 32) {
            float f;
            std::memcpy(&f, b.data() + i, 4);
            v = f;
        } else if (code == 3) {
            double d;
            std::memcpy(&d, b.data() + i, 8);
            v = d;
        } else if (bits == 8) {
            // 8-bit WAV samples are unsigned with silence at 128: 0 becomes -1 and 255 about
            // 0.992.
            v = (double(b[i]) - 128.0) / 128.0;
        } else {
            // Little-endian signed, the top byte last.
            std::int64_t x = 0;
            for (size_t k = 0; k < step; ++k) x |= std::int64_t(b[i + k]) << (8 * k);
            const int shift = int(64 - bits);
            // Moves the sample's sign bit to the top and back down, which spreads it over the
            // upper bits. The 24-bit bytes 00 00 80 become -8388608, and divided by 2^23 that is
            // -1.
            x = (x << shift) >> shift;
            v = double(x) / double(std::int64_t(1) << (bits - 1));
        }
        // One infinite or NaN sample makes the whole clip count as full scale.
        if (!std::isfinite(v)) return 1.f;
        peak = std::max(peak, std::abs(v));
    }
    // Float samples may go beyond 1; the peak is held to full scale.
    return float(std::min(peak, 1.0));
}

// RIFF WAVE: a "fmt " chunk, then the samples in a "data" chunk. A data chunk that claims more than the file
// holds is taken as far as it goes, like a recording cut short.
Shape ReadWav(Bytes b) {
    if (b.size() < 12 || !Tag(b, 8, "WAVE")) throw AudioError("not a WAVE file");
    bool haveFormat = false;
    Shape s{AudioFormat::Wav};
    std::uint32_t blockAlign = 0, code = 0, bits = 0;
    for (size_t at = 12; at + 8 <= b.size();) {
        std::uint32_t size = U32(b, at + 4);
        size_t body = at + 8;
        // The part of the chunk really in the file; the checks and the frame count use this and
        // not the claimed size.
        size_t available = std::min<size_t>(size, b.size() - body);
        if (Tag(b, at, "fmt ")) {
            if (available < 16) throw AudioError("format chunk too short");
            code = U16(b, body);
            if (code == 0xFFFE && available >= 26) code = U16(b, body + 24);  // extensible: the sub-format
            s.channels = int(U16(b, body + 2));
            std::uint32_t rate = U32(b, body + 4);
            blockAlign = U16(b, body + 12);
            bits = U16(b, body + 14);
            bool pcm = code == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
            bool real = code == 3 && (bits == 32 || bits == 64);
            if (!pcm && !real) throw AudioError(fmt::format("unsupported WAV encoding {0} with {1} bits", code, bits));
            if (s.channels < 1 || s.channels > 8) throw AudioError(fmt::format("{0} channels", s.channels));
            if (rate < 1000 || rate > 768000) throw AudioError(fmt::format("sample rate {0}", rate));
            // Also guarantees a block size above 0 for the division in the data branch, since
            // channels and bits have been checked by now. 16-bit stereo must give 4.
            if (blockAlign != std::uint32_t(s.channels) * bits / 8)
                throw AudioError(fmt::format("block size {0} does not fit {1} channels of {2} bits", blockAlign,
                                             s.channels, bits));
            s.sampleRate = int(rate);
            haveFormat = true;
        } else if (Tag(b, at, "data")) {
            if (!haveFormat) throw AudioError("samples come before the format chunk");
            // Whole frames only; the bytes of a last, incomplete one are dropped.
            s.frames = std::int64_t(available / blockAlign);
            if (s.frames == 0) throw AudioError("no samples");
            s.peak = WavPeak(b, body, size_t(s.frames) * blockAlign, code, bits);
            return s;
        }
        // Chunks start on even offsets, so an odd size is followed by one pad byte: a size of 5
        // moves on by 6.
        at = body + size + (size & 1);
        if (at < body) break;  // a size that wraps around
    }
    throw AudioError(haveFormat ? "no data chunk" : "no format chunk");
}

// MPEG audio frame headers.
struct MpegFrame {
    size_t length = 0;
    int sampleRate = 0, samples = 0, channels = 0, sideInfo = 0;
};

// Fills f from the four header bytes at the given place, or returns false if they cannot be a
// frame. Free-format frames (bitrate index 0) are refused, because their length cannot be computed
// from the header.
bool ReadMpegHeader(Bytes b, size_t at, MpegFrame& f) {
    if (at + 4 > b.size()) return false;
    std::uint32_t h = U32BE(b, at);
    if ((h >> 21) != 0x7FF) return false;
    int version = (h >> 19) & 3;  // 0: 2.5, 2: 2, 3: 1
    int layer = 4 - int((h >> 17) & 3);
    int bitrateIndex = (h >> 12) & 15;
    int rateIndex = (h >> 10) & 3;
    if (version == 1 || layer == 4 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) return false;
    static constexpr int kBitrates[5][15] = {
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},  // MPEG 1, layer 1
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},     // MPEG 1, layer 2
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},      // MPEG 1, layer 3
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},     // MPEG 2 and 2.5, layer 1
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},          // MPEG 2 and 2.5, layers 2, 3
    };
    static constexpr int kRates[3] = {44100, 48000, 32000};
    bool mpeg1 = version == 3;
    int bitrate = 1000 * kBitrates[mpeg1 ? layer - 1 : (layer == 1 ? 3 : 4)][bitrateIndex];
    // MPEG 2 halves the MPEG 1 rate and 2.5 quarters it: 44100 becomes 22050 or 11025.
    f.sampleRate = kRates[rateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    int padding = (h >> 9) & 1;
    bool mono = ((h >> 6) & 3) == 3;
    f.channels = mono ? 1 : 2;
    if (layer == 1) {
        f.samples = 384;
        f.length = size_t((12 * bitrate / f.sampleRate + padding) * 4);
    } else {
        f.samples = (layer == 3 && !mpeg1) ? 576 : 1152;
        // MPEG 1 layer 3 at 128 kbit/s and 44100 Hz gives 144 × 128000 / 44100 = 417 bytes, or 418
        // with padding. The integer division has to round down, or the next header would be
        // missed.
        f.length = size_t(f.samples / 8 * bitrate / f.sampleRate + padding);
    }
    f.sideInfo = mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17);
    // A frame is never shorter than its header, so the counting loop in ReadMp3 moves forward each
    // time.
    return f.length >= 4;
}

// The length of an MP3: the frames counted (or the count an encoder's Xing/Info header gives), less the
// encoder's delay and padding when its LAME tag records them.
Shape ReadMp3(Bytes b) {
    size_t at = 0;
    if (Tag(b, 0, "ID3") && b.size() >= 10) {
        // The tag size holds 7 bits per byte: 00 00 02 01 is 2 × 128 + 1 = 257. It leaves out the
        // 10-byte header, and the footer that flag 0x10 announces.
        size_t size = (size_t(b[6] & 0x7F) << 21) | (size_t(b[7] & 0x7F) << 14) | (size_t(b[8] & 0x7F) << 7) | (b[9] & 0x7F);
        at = 10 + size + ((b[5] & 0x10) ? 10 : 0);
    }
    // The first frame is one whose header is followed by another right where it ends.
    MpegFrame first, next;
    // Sync bits can turn up by chance in other data, so a lone header is not enough unless its
    // frame ends exactly with the file.
    for (;; ++at) {
        if (at + 4 > b.size()) throw AudioError("no MPEG audio frames");
        if (ReadMpegHeader(b, at, first) && at + first.length <= b.size() &&
            (at + first.length == b.size() || ReadMpegHeader(b, at + first.length, next)))
            break;
    }
    Shape s{AudioFormat::Mp3, first.channels, first.sampleRate, 0};
    std::int64_t frames = 0, declared = -1, trim = 0;
    // The encoder's header sits after the frame header and side information, 36 bytes in for MPEG
    // 1 stereo.
    size_t xing = at + 4 + size_t(first.sideInfo);
    bool skipFirst = false;
    if (Tag(b, xing, "Xing") || Tag(b, xing, "Info")) {
        skipFirst = true;  // an encoder's header, not sound
        if (xing + 8 <= b.size()) {
            std::uint32_t flags = U32BE(b, xing + 4);
            size_t field = xing + 8;
            if ((flags & 1) && field + 4 <= b.size()) declared = U32BE(b, field);
            // Each optional field takes up room only if its flag is set; with all four, the
            // encoder's tag starts 112 bytes further on.
            field += ((flags & 1) ? 4 : 0) + ((flags & 2) ? 4 : 0) + ((flags & 4) ? 100 : 0) + ((flags & 8) ? 4 : 0);
            if (Tag(b, field, "LAME") && field + 24 <= b.size()) {
                // Two 12-bit numbers share three bytes: 24 04 80 in hex is a delay of 576 and a
                // padding of 1152.
                std::int64_t delay = (b[field + 21] << 4) | (b[field + 22] >> 4);
                std::int64_t padding = ((b[field + 22] & 0x0F) << 8) | b[field + 23];
                trim = delay + padding;
            }
        }
    }
    MpegFrame f;
    // Stops at the first bytes that are no header, such as a tag at the end, or at a frame the
    // file cuts off.
    for (size_t p = at; ReadMpegHeader(b, p, f) && p + f.length <= b.size(); p += f.length) ++frames;
    if (skipFirst) --frames;
    // The declared count replaces the counted one. 1000 frames of 1152 samples with a trim of 1728
    // give 1150272.
    if (declared >= 0) frames = declared;
    s.frames = std::max<std::int64_t>(frames * first.samples - trim, 0);
    if (s.frames == 0) throw AudioError("no MPEG audio frames");
    return s;
}

// Ogg: the first page's identification header gives channels and rate, the last page's granule position the
// number of samples.
Shape ReadOgg(Bytes b) {
    // Gives the size of the page header at an offset, 27 bytes plus one per segment, or 0 if no
    // complete header of stream version 0 is there.
    auto headerSize = [&](size_t at) -> size_t {
        if (!Tag(b, at, "OggS") || at + 27 > b.size() || b[at + 4] != 0) return 0;
        size_t size = 27 + b[at + 26];
        return at + size <= b.size() ? size : 0;
    };
    size_t firstHeader = headerSize(0);
    if (!firstHeader) throw AudioError("not an Ogg stream");
    std::uint32_t serial = U32(b, 14);
    size_t packet = firstHeader;
    Shape s{AudioFormat::Ogg};
    std::int64_t skip = 0;
    if (Tag(b, packet, "\x01vorbis") && packet + 16 <= b.size()) {
        s.channels = b[packet + 11];
        s.sampleRate = int(U32(b, packet + 12));
    } else if (Tag(b, packet, "OpusHead") && packet + 16 <= b.size()) {
        s.channels = b[packet + 9];
        // Opus counts these lead-in samples in its granule positions, but they are not to be
        // heard: 48312 with a skip of 312 is 48000 frames, one second.
        skip = U16(b, packet + 10);
        s.sampleRate = 48000;  // Opus always decodes at 48 kHz
    } else {
        throw AudioError("an Ogg stream that is neither Vorbis nor Opus");
    }
    if (s.channels < 1 || s.channels > 8 || s.sampleRate < 1000 || s.sampleRate > 768000)
        throw AudioError(fmt::format("{0} channels at {1} Hz", s.channels, s.sampleRate));
    // Searches backwards from the last place a page header fits, so the first match is the last
    // page. The serial number keeps out pages of other streams in the file.
    for (size_t at = b.size() >= 27 ? b.size() - 27 : 0;; --at) {
        if (headerSize(at) && U32(b, at + 14) == serial) {
            auto granule = std::int64_t(U64(b, at + 6));
            // A position of -1 marks a page on which no packet ends; the search goes on to an
            // earlier page.
            if (granule >= 0) {
                s.frames = granule - skip;
                break;
            }
        }
        // The offset is unsigned, so the loop must leave at 0 before the decrement wraps it.
        if (at == 0) break;
    }
    if (s.frames <= 0) throw AudioError("no samples");
    return s;
}

}  // namespace

std::shared_ptr<const AudioClip> AudioClip::Decode(std::string name, std::span<const std::uint8_t> bytes,
                                                   std::shared_ptr<const void> owner) {
    Shape shape;
    try {
        if (Tag(bytes, 0, "RIFF")) shape = ReadWav(bytes);
        else if (Tag(bytes, 0, "OggS")) shape = ReadOgg(bytes);
        else if (Tag(bytes, 0, "ID3") || (bytes.size() >= 2 && bytes[0] == 0xFF && (bytes[1] & 0xE0) == 0xE0))
            shape = ReadMp3(bytes);
        else
            throw AudioError(bytes.empty() ? "no bytes" : "not a WAV, MP3 or Ogg file");
    } catch (const AudioError& e) {
        throw AudioError(fmt::format("Audio clip '{0}': {1}", name, e.what()));
    }
    std::shared_ptr<AudioClip> clip(new AudioClip);
    clip->m_name = std::move(name);
    clip->m_format = shape.format;
    clip->m_channels = shape.channels;
    clip->m_sampleRate = shape.sampleRate;
    clip->m_frames = shape.frames;
    clip->m_peak = shape.peak;
    // With an owner the bytes are not copied; holding the owner keeps them alive as long as the
    // clip. Without one the clip makes its own copy and m_bytes views that, so the caller's buffer
    // may go.
    if (owner) {
        clip->m_owner = std::move(owner);
        clip->m_bytes = bytes;
    } else {
        clip->m_copy.assign(bytes.begin(), bytes.end());
        clip->m_bytes = clip->m_copy;
    }
    return clip;
}

}  // namespace engine
