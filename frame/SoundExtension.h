#pragma once
// The game's way of playing its music, sounds and UI sounds: by row id of the music, sound and UI sound data
// tables (GameEntry::DataTable()), in the sound groups "Music", "Sound" and "UISound". One music plays at a
// time; a new one fades in over FadeVolumeDuration, a stopped one fades out over it. Group mute switches and
// volumes set here are written to the settings store (GameEntry::Setting()) and saved at once.
//
// Every call takes the sound component and does nothing when it is null. An id that is not in its table plays
// nothing and gives no serial id.
#include <optional>
#include <string>

#include "framework/ResourceComponent.h"

namespace engine {
class SceneObject;
}
namespace framework {
class SoundComponent;
}

namespace VeloraGame {

class SoundExtension {
public:
    static constexpr float FadeVolumeDuration = 1.0f;

    static std::optional<int> PlayMusic(framework::SoundComponent* soundComponent, int musicId,
                                        framework::AssetLoadType assetLoadType = framework::AssetLoadType::Resources,
                                        void* userData = nullptr);
    static void StopMusic(framework::SoundComponent* soundComponent);

    static std::optional<int> PlaySound(framework::SoundComponent* soundComponent, int soundId,
                                        framework::AssetLoadType assetLoadType = framework::AssetLoadType::Resources,
                                        engine::SceneObject* bindingObject = nullptr, void* userData = nullptr);
    static std::optional<int> PlayUISound(framework::SoundComponent* soundComponent, int uiSoundId,
                                          framework::AssetLoadType assetLoadType = framework::AssetLoadType::Resources,
                                          void* userData = nullptr);

    // A group that does not exist reads as not muted, at volume 0.
    static bool IsMuted(framework::SoundComponent* soundComponent, const std::string& soundGroupName);
    static void Mute(framework::SoundComponent* soundComponent, const std::string& soundGroupName, bool mute);
    static float GetVolume(framework::SoundComponent* soundComponent, const std::string& soundGroupName);
    static void SetVolume(framework::SoundComponent* soundComponent, const std::string& soundGroupName, float volume);

    // The music playing (or loading) now, if any.
    static std::optional<int> MusicSerialId() { return s_MusicSerialId; }

private:
    static inline std::optional<int> s_MusicSerialId;
};

}  // namespace VeloraGame
