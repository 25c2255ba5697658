/*
 * Scrambles UTF-16 text by exclusive-or with a repeating key kept in one process-wide state. The
 * first use of KEY fetches the key through the switch-key lookup, unless a setter or ClearKey has
 * already settled the state. Encrypt and Decrypt are the same operation.
 */
#include "online/XORUtil.h"

#include <cstdlib>
#include <utility>

#include "engine/Log.h"
#include "engine/Utf16.h"
#include "online/SwitchKey.h"
#include "online/SwitchKeySetting.h"

namespace VeloraGame {

namespace {

// loaded means that the lookup is settled, not that a key exists: an empty key with loaded set
// means none is configured.
struct KeyState {
    std::u16string key;
    bool loaded = false;
};

KeyState& State() {
    static KeyState state;
    return state;
}

void LoadFromSetting() {
    KeyState& s = State();
    if (s.loaded) return;
    // Set before the lookup, so a missing key is warned about once and not at every KEY call.
    s.loaded = true;
    const SwitchKeyLookup key = LookUpSwitchKey();
    if (key.source == SwitchKeySource::None) {
        engine::Log::Warning("XORUtil: this release build has no scrambling key: set {0} in the environment or the "
                             "build; the switch answers cannot be read",
                             XORUtil::KeySetting);
        return;
    }
    XORUtil::SetKeyUtf8(key.utf8);
}

}  // namespace

const std::u16string& XORUtil::KEY() {
    LoadFromSetting();
    return State().key;
}

bool XORUtil::SetKey(std::u16string key) {
    // Set even if the key is refused, so KEY does no lookup of its own afterwards;
    // ReloadKeySetting starts one again.
    State().loaded = true;
    if (key.size() != KeyLength) {
        engine::Log::Warning("XORUtil: the scrambling key must be {0} UTF-16 units long, got {1}; key not changed",
                             KeyLength, key.size());
        return false;
    }
    State().key = std::move(key);
    return true;
}

bool XORUtil::SetKeyUtf8(std::string_view key) {
    auto units = engine::Utf16::FromUtf8Strict(key);
    if (!units) {
        State().loaded = true;
        engine::Log::Warning("XORUtil: the scrambling key is not valid UTF-8; key not changed");
        return false;
    }
    return SetKey(std::move(*units));
}

const std::u16string& XORUtil::BuildKey() {
    static const std::u16string key =
        engine::Utf16::FromUtf8Strict(LookUpSwitchKey(nullptr, kBuildSwitchKey, kDevelopmentSwitchKey).utf8)
            .value_or(std::u16string());
    return key;
}

void XORUtil::ClearKey() {
    State().key.clear();
    // Keeps the next KEY call from fetching the setting again and undoing the clearing.
    State().loaded = true;
}

void XORUtil::ReloadKeySetting() {
    State().key.clear();
    State().loaded = false;
    LoadFromSetting();
}

std::optional<std::u16string> XORUtil::Encrypt(const std::optional<std::u16string>& data) {
    if (!enable || !data) return data;
    const std::u16string& key = KEY();
    // Also guards the modulo below against a key length of zero.
    if (key.empty()) {
        engine::Log::Error("XORUtil: no scrambling key is configured (setting {0})", KeySetting);
        return std::nullopt;
    }
    std::u16string out(data->size(), u'\0');
    // With 15 key units, data unit 16 uses key unit 1. 0x0041 ^ 0x0061 gives 0x0020, and applying
    // 0x0061 again restores 0x0041.
    for (std::size_t i = 0; i < data->size(); ++i)
        out[i] = static_cast<char16_t>((*data)[i] ^ key[i % key.size()]);
    return out;
}

std::optional<std::u16string> XORUtil::Decrypt(const std::optional<std::u16string>& encryptedData) {
    if (!enable) return encryptedData;
    return Encrypt(encryptedData);
}

}  // namespace VeloraGame
