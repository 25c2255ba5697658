#include "online/XORUtil.h"

#include <cstdint>
#include <cstdlib>
#include <utility>

#include "engine/Log.h"
#include "online/SwitchKeySetting.h"

namespace VeloraGame {

namespace {

// UTF-8 to UTF-16; nothing for malformed text (overlong forms, surrogates, values past U+10FFFF, cut sequences).
std::optional<std::u16string> Utf8ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::uint32_t cp = 0;
        std::size_t extra = 0;
        if (lead < 0x80) {
            cp = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            cp = lead & 0x1F;
            extra = 1;
        } else if ((lead & 0xF0) == 0xE0) {
            cp = lead & 0x0F;
            extra = 2;
        } else if ((lead & 0xF8) == 0xF0) {
            cp = lead & 0x07;
            extra = 3;
        } else {
            return std::nullopt;
        }
        if (i + extra >= text.size() && extra != 0) return std::nullopt;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            if ((c & 0xC0) != 0x80) return std::nullopt;
            cp = (cp << 6) | (c & 0x3F);
        }
        static constexpr std::uint32_t minimum[] = {0, 0x80, 0x800, 0x10000};
        if (cp < minimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += extra + 1;
    }
    return out;
}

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
    s.loaded = true;
    const char* value = std::getenv(XORUtil::KeySetting);
    if (value == nullptr || *value == '\0') value = kBuildSwitchKey;
    if (*value == '\0') return;
    XORUtil::SetKeyUtf8(value);
}

}  // namespace

const std::u16string& XORUtil::KEY() {
    LoadFromSetting();
    return State().key;
}

bool XORUtil::SetKey(std::u16string key) {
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
    auto units = Utf8ToUtf16(key);
    if (!units) {
        State().loaded = true;
        engine::Log::Warning("XORUtil: the scrambling key is not valid UTF-8; key not changed");
        return false;
    }
    return SetKey(std::move(*units));
}

const std::u16string& XORUtil::BuildKey() {
    static const std::u16string key = Utf8ToUtf16(kBuildSwitchKey).value_or(std::u16string());
    return key;
}

void XORUtil::ClearKey() {
    State().key.clear();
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
    if (key.empty()) {
        engine::Log::Error("XORUtil: no scrambling key is configured (setting {0})", KeySetting);
        return std::nullopt;
    }
    std::u16string out(data->size(), u'\0');
    for (std::size_t i = 0; i < data->size(); ++i)
        out[i] = static_cast<char16_t>((*data)[i] ^ key[i % key.size()]);
    return out;
}

std::optional<std::u16string> XORUtil::Decrypt(const std::optional<std::u16string>& encryptedData) {
    if (!enable) return encryptedData;
    return Encrypt(encryptedData);
}

}  // namespace VeloraGame
