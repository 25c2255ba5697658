#pragma once
// The symmetric text scrambler shared with the switch server: the game-info text travels inside the server's
// answer with every UTF-16 unit exclusive-or'ed with the unit of the shared key at the same position modulo the
// key's length.
//
// The key is a shared secret and lives in no source file: it comes from the setting VELORA_SWITCH_KEY, read from
// the process environment (UTF-8) and otherwise from the build setting of the same name (CMake cache), in a
// development build else from the development servers' key (online/SwitchKey.h), or from SetKey, and must be the
// very text the switch server is given. A release build without the setting has no key and says so once. It is 15 UTF-16 units
// long (13 ASCII letters followed by 2 CJK characters) and is never logged. Without a key the scrambler gives a
// missing result, which the switch sequence treats as an unusable answer.
#include <optional>
#include <string>
#include <string_view>

namespace VeloraGame {

class XORUtil {
public:
    XORUtil() = delete;

    // Length of the shared key in UTF-16 units.
    static constexpr std::size_t KeyLength = 15;
    // Name of the setting that holds the key.
    static constexpr const char* KeySetting = "VELORA_SWITCH_KEY";

    // When false both operations return their input unchanged.
    static inline bool enable = true;

    // The scrambling key; empty while none is configured. Read from the setting on first use.
    static const std::u16string& KEY();
    // Installs a key. A key that is not KeyLength units long is refused with a warning and the old key stays.
    static bool SetKey(std::u16string key);
    // Same, from UTF-8 text (the form a setting holds). Invalid UTF-8 is refused with a warning.
    static bool SetKeyUtf8(std::string_view key);
    // The key a run gets without the environment variable: the build setting, else in a development build the
    // built-in development key; empty when the build has neither (a release build without the setting).
    static const std::u16string& BuildKey();
    // Forgets the key (tests).
    static void ClearKey();
    // Forgets the key and reads the setting again.
    static void ReloadKeySetting();

    // Scrambles data unit for unit. Missing input, or no key configured, gives a missing result.
    static std::optional<std::u16string> Encrypt(const std::optional<std::u16string>& data);
    // The scrambling is its own inverse: the same as Encrypt while enabled, otherwise the input unchanged.
    static std::optional<std::u16string> Decrypt(const std::optional<std::u16string>& encryptedData);
};

}  // namespace VeloraGame
