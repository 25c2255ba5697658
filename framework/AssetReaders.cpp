/*
 * Turns the raw bytes of a loaded asset into text, an object tree, pixels, a font, an audio clip
 * or scene JSON. The binary readers test the leading bytes and the JSON readers test the
 * document's shape, and a mismatch leaves through Fail. Template and Scene go through ParseJson,
 * which goes through Text, so they share its UTF-8 check and byte order mark removal. The readers
 * keep no state between calls.
 */
#include "framework/AssetReaders.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/JsonText.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Utf8.h"

// PNG decoding only, with every function kept inside this file.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb/stb_image.h>

namespace framework {

namespace {

// Being noreturn, it lets a function with a return value, such as ParseJson, end in a call to it.
[[noreturn]] void Fail(const Asset& asset, const std::string& what) {
    throw FrameworkException("Asset '" + asset.name + "' (" + asset.file + "): " + what);
}

// The file name without folders and extension: "UI/UIForms/SplashForm" and
// "Assets/GameMain/UI/UIForms/SplashForm.prefab" are both "SplashForm".
std::string ShortName(const std::string& assetName) {
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole name is kept.
    std::string name = assetName.substr(assetName.rfind('/') + 1);
    // Only the last extension goes: "a.b.png" becomes "a.b". A dot in first place is no extension,
    // so ".data" stays whole.
    if (std::size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.resize(dot);
    return name;
}

// The size is compared before the bytes, so a short file gives false instead of a read past its
// end. The prefix ends at its first zero byte, so a signature that contains zeros can't be tested
// here.
bool StartsWith(const std::vector<std::uint8_t>& bytes, const char* prefix, std::size_t at = 0) {
    const std::size_t n = std::strlen(prefix);
    return bytes.size() >= at + n && std::memcmp(bytes.data() + at, prefix, n) == 0;
}

nlohmann::json ParseJson(const Asset& asset, const char* expected) {
    try {
        return engine::ParseJsonText(AssetReaders::Text(asset));
    } catch (const engine::JsonTextError& e) {
        Fail(asset, std::string("expected ") + expected + ", but it is not valid JSON at line " + std::to_string(e.Line()) +
                        ", column " + std::to_string(e.Column()) + " (" + e.Reason() + ")");
    }
}

// Little-endian, put together byte by byte, so neither the alignment nor the host's byte order
// matters. The bytes 44 AC 00 00 (hex) give 44100. The caller must make sure that at + 3 is inside
// the buffer.
std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 | std::uint32_t(b[at + 3]) << 24;
}
std::uint16_t U16(const std::vector<std::uint8_t>& b, std::size_t at) { return std::uint16_t(b[at] | b[at + 1] << 8); }

}  // namespace

const char* AssetReaders::FormatName(AudioFormat format) {
    switch (format) {
        case AudioFormat::Wav: return "wav";
        case AudioFormat::Ogg: return "ogg";
        case AudioFormat::Mp3: return "mp3";
    }
    // Reached only by a value outside the enum, such as a cast integer.
    return "?";
}

std::string AssetReaders::Text(const Asset& asset) {
    const std::string_view text(reinterpret_cast<const char*>(asset.bytes.data()), asset.bytes.size());
    // The check runs over the whole file, so the reported position counts from 0 at the file's
    // first byte, a byte order mark included.
    if (std::size_t bad = engine::Utf8::FirstInvalid(text); bad != std::string_view::npos)
        Fail(asset, "expected UTF-8 text, but byte " + std::to_string(bad) + " is not valid UTF-8");
    // The mark is itself valid UTF-8, so it passes the check above and has to be skipped
    // separately.
    std::size_t start = StartsWith(asset.bytes, "\xEF\xBB\xBF") ? 3 : 0;
    return std::string(asset.bytes.begin() + std::ptrdiff_t(start), asset.bytes.end());
}

std::unique_ptr<engine::SceneObject> AssetReaders::Template(const Asset& asset, engine::Assets& assets) {
    nlohmann::json doc = ParseJson(asset, "a template");
    if (!doc.is_object() || !doc.contains("object") || !doc["object"].is_object())
        Fail(asset, "expected a template: an object with member \"object\" (the template's root)");
    try {
        // The path "/object" has to match the member that is passed. An AssetError from the tree
        // builder is turned into the same FrameworkException as a wrong shape; other exception
        // types pass through unchanged.
        return engine::ReadObjectTree(assets, asset.file, doc["object"], "/object");
    } catch (const engine::AssetError& e) {
        Fail(asset, std::string("expected a template: ") + e.what());
    }
}

std::unique_ptr<engine::SceneObject> AssetReaders::Template(const Asset& asset) {
    return Template(asset, engine::Engine::Get().GetAssets());
}

TextureData AssetReaders::Texture(const Asset& asset) {
    if (!StartsWith(asset.bytes, "\x89PNG\r\n\x1A\n")) Fail(asset, "expected a PNG image, but it does not start with the PNG signature");
    // The decoder takes the length as an int, so a larger size would not survive the cast below.
    if (asset.bytes.size() > std::size_t(INT_MAX)) Fail(asset, "the PNG image is too large to decode");
    int width = 0, height = 0, channels = 0;
    // The final 4 asks for RGBA whatever the file stores. channels receives the file's own count,
    // so it must not be used to work out the size of the pixel buffer.
    stbi_uc* pixels = stbi_load_from_memory(asset.bytes.data(), int(asset.bytes.size()), &width, &height, &channels, 4);
    if (!pixels) {
        const char* reason = stbi_failure_reason();
        Fail(asset, std::string("the PNG image does not decode (") + (reason ? reason : "unknown reason") + ")");
    }
    TextureData texture;
    texture.name = ShortName(asset.name);
    texture.width = width;
    texture.height = height;
    // The factors are widened before multiplying, so the product is not computed in int. A 2 by 3
    // image copies 24 bytes. The copy has to come before the decoder's buffer is freed.
    texture.pixels.assign(pixels, pixels + std::size_t(width) * std::size_t(height) * 4);
    stbi_image_free(pixels);
    return texture;
}

FontData AssetReaders::Font(const Asset& asset) {
    // This signature starts with a zero byte, which StartsWith would take for an empty prefix and
    // match with every file; hence the memcmp with an explicit length.
    static const char kTrueType[] = {0, 1, 0, 0};
    const bool font = (asset.bytes.size() >= 4 && std::memcmp(asset.bytes.data(), kTrueType, 4) == 0) ||
                      StartsWith(asset.bytes, "true") || StartsWith(asset.bytes, "OTTO") || StartsWith(asset.bytes, "ttcf");
    if (!font) Fail(asset, "expected a TrueType or OpenType font (.ttf, .otf) or collection (.ttc)");
    return FontData{ShortName(asset.name), asset.bytes};
}

AudioClipData AssetReaders::AudioClip(const Asset& asset) {
    const auto& b = asset.bytes;
    AudioClipData clip;
    clip.name = ShortName(asset.name);
    // "WAVE" sits at offset 8, after the "RIFF" id and a 4-byte size.
    if (StartsWith(b, "RIFF") && StartsWith(b, "WAVE", 8)) {
        clip.format = AudioFormat::Wav;
        std::uint32_t byteRate = 0;
        bool haveFormat = false, haveData = false;
        std::uint64_t dataSize = 0;
        // Chunks: id, size, data padded to an even length. A size past the end is cut to what the file holds.
        for (std::size_t at = 12; at + 8 <= b.size();) {
            const std::uint32_t size = U32(b, at + 4);
            const std::size_t body = at + 8;
            // The loop condition guarantees body <= b.size(), so the subtraction can't wrap below
            // zero.
            const std::size_t available = std::min<std::uint64_t>(size, b.size() - body);
            if (std::memcmp(b.data() + at, "fmt ", 4) == 0) {
                // The reads below go up to body + 11, which this check keeps inside the file.
                if (available < 16) Fail(asset, "expected a WAV clip, but its \"fmt \" chunk is shorter than 16 bytes");
                clip.channels = U16(b, body + 2);
                clip.sampleRate = int(U32(b, body + 4));
                byteRate = U32(b, body + 8);
                haveFormat = true;
            } else if (std::memcmp(b.data() + at, "data", 4) == 0) {
                dataSize = available;
                haveData = true;
            }
            // An odd chunk takes one more byte: size 5 moves on by 6. The sum is made in 64 bits,
            // so a size close to the 32-bit limit doesn't wrap to a small step. A cut-off chunk
            // ends the walk, but what it held has already been recorded above.
            if (std::uint64_t(size) + (size & 1) > b.size() - body) break;
            at = body + size + (size & 1);
        }
        if (!haveFormat) Fail(asset, "expected a WAV clip, but it has no \"fmt \" chunk");
        if (!haveData) Fail(asset, "expected a WAV clip, but it has no \"data\" chunk");
        // The rate is the divisor of the duration, so zero has to be refused first.
        if (byteRate == 0) Fail(asset, "expected a WAV clip, but its \"fmt \" chunk gives 0 bytes per second");
        // The length comes from the bytes really present, not from the size the header claims:
        // 176400 bytes at 88200 per second are 2 seconds.
        clip.duration = double(dataSize) / double(byteRate);
    } else if (StartsWith(b, "OggS")) {
        // For OGG, as for MP3, only the kind is found out: duration stays empty, channels and
        // sampleRate stay 0.
        clip.format = AudioFormat::Ogg;
    } else if (StartsWith(b, "ID3") || (b.size() >= 2 && b[0] == 0xFF && (b[1] & 0xE0) == 0xE0)) {
        // Either an ID3 tag or a frame header, which starts with eleven set bits: FF, then a byte
        // whose top three bits are set. FB passes, since FB & E0 is E0.
        clip.format = AudioFormat::Mp3;
    } else {
        Fail(asset, "expected an audio clip: WAV (RIFF), OGG or MP3");
    }
    clip.bytes = b;
    return clip;
}

SceneData AssetReaders::Scene(const Asset& asset) {
    nlohmann::json doc = ParseJson(asset, "a scene");
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
        Fail(asset, "expected a scene: an object with member \"objects\" (an array of the scene's root objects)");
    // Only the array itself was checked, not its elements. doc is local, so the array can be moved
    // out rather than copied.
    return SceneData{ShortName(asset.name), asset.file, std::move(doc["objects"])};
}

}  // namespace framework
