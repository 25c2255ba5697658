#pragma once
// What the framework's text readers (data tables, configs, dictionaries) share: asking the resource loader for
// the bytes of one asset, and cutting a text into lines and columns.
//
// A reader takes an optional load function so that tests (and tools) can hand it texts without a resource
// loader; an empty function means the registered ResourceComponent, looked up when the read is asked for.
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/ResourceComponent.h"

namespace framework {

class TextAssetReader {
public:
    // The shape of ResourceComponent::LoadAsset: exactly one of the callbacks runs, now or in a later frame.
    using LoadFunction = std::function<void(const std::string& assetName, AssetLoadType type, int priority,
                                            const LoadAssetCallbacks& callbacks, void* userData)>;
    using TextCallback = std::function<void(const Asset& asset, float duration, void* userData)>;
    using FailureCallback = std::function<void(const std::string& errorMessage, void* userData)>;

    // Loads one asset through load (or the resource loader) and hands over its bytes, or a message naming the
    // asset, the loader's status and its own message.
    static void Read(const LoadFunction& load, const std::string& assetName, AssetLoadType type, int priority,
                     void* userData, TextCallback done, FailureCallback failed);

    // The registered resource loader's LoadAsset; without one, the failure callback runs at once.
    static void LoadFromResourceLoader(const std::string& assetName, AssetLoadType type, int priority,
                                       const LoadAssetCallbacks& callbacks, void* userData);

    static std::string_view StatusName(LoadResourceStatus status);

    // The lines of a text: "\n" or "\r\n" ends a line, a leading UTF-8 byte order mark is dropped. A text that
    // ends with a line break has no empty last line.
    static std::vector<std::string_view> Lines(std::string_view text);
    // s without any of the given characters at either end.
    static std::string_view Trim(std::string_view s, std::span<const char> characters);
    // s cut at every separator (n separators give n + 1 columns), each column trimmed of the trim characters.
    static std::vector<std::string_view> Split(std::string_view s, std::span<const char> separators,
                                               std::span<const char> trim);
    // Only spaces, tabs and carriage returns (or nothing).
    static bool IsBlank(std::string_view s);

    // Plain decimal values: an optional minus sign and digits (and for a number one optional fraction, no
    // exponent), nothing around them; booleans are "True" or "False" in any letter case.
    static std::optional<int> ParseInt(std::string_view s);
    static std::optional<float> ParseFloat(std::string_view s);
    static std::optional<bool> ParseBool(std::string_view s);

    // "'NAME'" or "'NAME' (FILE)" when the file says more than the name.
    static std::string Describe(const std::string& assetName, const std::string& file);
};

}  // namespace framework
