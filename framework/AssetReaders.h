#pragma once
// Typed readers for the bytes of a loaded asset (ResourceComponent::LoadAsset). Each reader checks that the bytes
// are what it expects and throws FrameworkException naming the asset, where it came from and what was expected.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/FrameworkComponent.h"
#include "framework/ResourceComponent.h"

namespace engine {
class Assets;
class SceneObject;
}  // namespace engine

namespace framework {

// A decoded image: 8-bit RGBA, rows from the top, width * height * 4 bytes.
struct TextureData {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

// A TrueType or OpenType font (or collection), kept as its file bytes until a window backend draws with it.
struct FontData {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

enum class AudioFormat { Wav, Ogg, Mp3 };

// An audio clip, kept encoded. The format comes from the header; WAV headers also give the duration, the channel
// count and the sample rate.
struct AudioClipData {
    std::string name;
    AudioFormat format = AudioFormat::Wav;
    std::vector<std::uint8_t> bytes;
    std::optional<double> duration;  // seconds
    int channels = 0;                // 0: not known
    int sampleRate = 0;              // 0: not known
};

// A scene file's root objects, as JSON for the scene loader (engine::ReadObjectFile with pointer "/objects").
struct SceneData {
    std::string name;
    std::string file;
    nlohmann::json objects;
};

class AssetReaders {
public:
    // UTF-8 text; a leading byte order mark is dropped.
    static std::string Text(const Asset& asset);
    // {"object": {...}}: a detached object tree, built like the engine's templates; nested templates and text
    // assets come from those assets.
    static std::unique_ptr<engine::SceneObject> Template(const Asset& asset, engine::Assets& assets);
    static std::unique_ptr<engine::SceneObject> Template(const Asset& asset);  // the running engine's assets
    // A PNG image.
    static TextureData Texture(const Asset& asset);
    static FontData Font(const Asset& asset);
    // WAV (RIFF), OGG or MP3.
    static AudioClipData AudioClip(const Asset& asset);
    // {"objects": [...]}.
    static SceneData Scene(const Asset& asset);

    static const char* FormatName(AudioFormat format);  // "wav", "ogg", "mp3"
};

}  // namespace framework
