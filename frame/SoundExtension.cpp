/*
 * Turns row ids into playing sounds: a play call looks its row up in a data table, fills
 * PlaySoundParams, builds the asset path and hands both to the sound component. Music differs in
 * taking only the asset name from its row and in leaving its serial id in s_MusicSerialId, which
 * StopMusic needs to find it again. The mute and volume calls go through one group lookup; the
 * setters change the live group first and then the settings store.
 */
#include "frame/SoundExtension.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/Log.h"
#include "frame/AssetUtility.h"
#include "frame/Constant.h"
#include "frame/DataTables/DRMusic.h"
#include "frame/DataTables/DRSound.h"
#include "frame/DataTables/DRUISound.h"
#include "frame/GameEntry.h"
#include "framework/DataTableComponent.h"
#include "framework/SettingComponent.h"
#include "framework/SoundComponent.h"

namespace VeloraGame {

using framework::AssetLoadType;
using framework::PlaySoundParams;
using framework::SoundComponent;

namespace {

// The row of that id, or nullptr (with a warning when the table itself is missing).
template <class Row>
const Row* FindRow(int id, const char* table) {
    framework::DataTableComponent* tables = GameEntry::DataTable();
    auto* rows = tables ? tables->GetDataTable<Row>() : nullptr;
    if (!rows) {
        // Without this check a sound asked for before the tables are loaded would dereference
        // null; the caller just plays nothing.
        engine::Log::Warning("No {0} data table is loaded; row {1} is not played", table, id);
        return nullptr;
    }
    // The callers test the result for null, so an id without a row ends there and no warning is
    // logged here.
    return rows->GetDataRow(id);
}

// An empty name returns null silently, while a name the component does not know is logged; callers
// need a single null check for both and for a null component.
framework::SoundGroup* Group(SoundComponent* sound, const std::string& name) {
    if (!sound || name.empty()) return nullptr;
    framework::SoundGroup* group = sound->GetSoundGroup(name);
    if (!group) engine::Log::Warning("There is no sound group '{0}'", name);
    return group;
}

}  // namespace

std::optional<int> SoundExtension::PlayMusic(SoundComponent* soundComponent, int musicId, AssetLoadType assetLoadType,
                                             void* userData) {
    if (!soundComponent) return std::nullopt;
    // Stops the old music before the lookup, so an id without a row still ends what was playing
    // and leaves no serial id behind.
    StopMusic(soundComponent);
    const DRMusic* row = FindRow<DRMusic>(musicId, "music");
    if (!row) return std::nullopt;
    PlaySoundParams params;
    params.Priority = 64;
    params.Loop = true;
    params.VolumeInSoundGroup = 1.f;
    params.FadeInSeconds = FadeVolumeDuration;
    params.SpatialBlend = 0.f;
    // Kept so that the next PlayMusic or StopMusic can stop this one; overwriting it without the
    // StopMusic above would leave the earlier music with nothing to stop it by.
    s_MusicSerialId = soundComponent->PlaySound(AssetUtility::GetMusicAsset(row->AssetName(), assetLoadType), "Music",
                                                assetLoadType, Constant::AssetPriority::MusicAsset, params, nullptr,
                                                userData);
    return s_MusicSerialId;
}

void SoundExtension::StopMusic(SoundComponent* soundComponent) {
    if (!soundComponent || !s_MusicSerialId) return;
    soundComponent->StopSound(*s_MusicSerialId, FadeVolumeDuration);
    // Cleared while the fade-out may still be running: MusicSerialId() is empty from here on, and
    // a second StopMusic returns at its guard.
    s_MusicSerialId.reset();
}

std::optional<int> SoundExtension::PlaySound(SoundComponent* soundComponent, int soundId, AssetLoadType assetLoadType,
                                             engine::SceneObject* bindingObject, void* userData) {
    if (!soundComponent) return std::nullopt;
    const DRSound* row = FindRow<DRSound>(soundId, "sound");
    if (!row) return std::nullopt;
    PlaySoundParams params;
    params.Priority = row->Priority();
    params.Loop = row->Loop();
    params.VolumeInSoundGroup = row->Volume();
    params.SpatialBlend = row->SpatialBlend();
    // The serial id goes only to the caller; unlike music nothing is remembered, so several sounds
    // can overlap.
    return soundComponent->PlaySound(AssetUtility::GetSoundAsset(row->AssetName(), assetLoadType), "Sound",
                                     assetLoadType, Constant::AssetPriority::SoundAsset, params, bindingObject,
                                     userData);
}

std::optional<int> SoundExtension::PlayUISound(SoundComponent* soundComponent, int uiSoundId,
                                               AssetLoadType assetLoadType, void* userData) {
    if (!soundComponent) return std::nullopt;
    const DRUISound* row = FindRow<DRUISound>(uiSoundId, "UI sound");
    if (!row) return std::nullopt;
    PlaySoundParams params;
    params.Priority = row->Priority();
    // Looping is fixed off instead of read from the row, since no serial id is kept here to stop a
    // UI sound with.
    params.Loop = false;
    params.VolumeInSoundGroup = row->Volume();
    return soundComponent->PlaySound(AssetUtility::GetUISoundAsset(row->AssetName(), assetLoadType), "UISound",
                                     assetLoadType, Constant::AssetPriority::UISoundAsset, params, nullptr, userData);
}

bool SoundExtension::IsMuted(SoundComponent* soundComponent, const std::string& soundGroupName) {
    framework::SoundGroup* group = Group(soundComponent, soundGroupName);
    return group && group->Mute();
}

void SoundExtension::Mute(SoundComponent* soundComponent, const std::string& soundGroupName, bool mute) {
    framework::SoundGroup* group = Group(soundComponent, soundGroupName);
    if (!group) return;
    group->SetMute(mute);
    // Without a settings store the group is still muted, but the choice is not saved.
    if (framework::SettingComponent* setting = GameEntry::Setting()) {
        // The group name is formatted into the key, so groups do not share an entry. fmt::runtime
        // moves the check of the pattern to run time, where a malformed one throws.
        setting->SetBool(fmt::format(fmt::runtime(Constant::Setting::SoundGroupMuted), soundGroupName), mute);
        setting->Save();
    }
}

float SoundExtension::GetVolume(SoundComponent* soundComponent, const std::string& soundGroupName) {
    framework::SoundGroup* group = Group(soundComponent, soundGroupName);
    return group ? group->Volume() : 0.f;
}

void SoundExtension::SetVolume(SoundComponent* soundComponent, const std::string& soundGroupName, float volume) {
    framework::SoundGroup* group = Group(soundComponent, soundGroupName);
    if (!group) return;
    // Must come before the store, which reads the value back from the group: 1.5 is kept as 1.
    group->SetVolume(volume);
    if (!std::isfinite(volume)) return;  // the group kept its volume
    if (framework::SettingComponent* setting = GameEntry::Setting()) {
        // What the group took: a volume outside 0..1 is stored clamped, as it sounds.
        setting->SetFloat(fmt::format(fmt::runtime(Constant::Setting::SoundGroupVolume), soundGroupName),
                          group->Volume());
        setting->Save();
    }
}

}  // namespace VeloraGame
