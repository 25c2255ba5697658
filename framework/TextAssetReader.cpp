/*
 * Fetches the bytes of one asset through a callback-style loader and turns text into lines,
 * columns and typed values. Read wraps the caller's two functions into loader callbacks, so a
 * missing asset, a loader status or an exception from the load call all end in one failure
 * message. The text helpers keep no state: a reader typically cuts with Lines, then Split, then
 * converts columns with the Parse functions. Lines, Trim and Split return views into the text they
 * were given, so that text must outlive their results.
 */
#include "framework/TextAssetReader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <utility>

#include <fmt/format.h>

#include "framework/FrameworkComponent.h"

namespace framework {

namespace {

// Folds ASCII letters only, so the result does not depend on the locale. The size test comes first
// and also keeps b[i] in range.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// Runs before from_chars, which by itself would accept words such as "inf" or "nan". "-" and "."
// fail because they hold no digit, while "5." and ".5" pass when a fraction is allowed.
bool IsPlainDecimal(std::string_view s, bool allowFraction) {
    if (s.starts_with('-')) s.remove_prefix(1);
    bool digits = false, point = false;
    for (char c : s) {
        if (c >= '0' && c <= '9') {
            digits = true;
        } else if (c == '.' && allowFraction && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digits;
}

}  // namespace

std::optional<int> TextAssetReader::ParseInt(std::string_view s) {
    if (!IsPlainDecimal(s, false)) return std::nullopt;
    int value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // Digits alone do not make a value fit: one too large for int sets ec and gives nullopt
    // instead of a clamped number.
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

std::optional<float> TextAssetReader::ParseFloat(std::string_view s) {
    if (!IsPlainDecimal(s, true)) return std::nullopt;
    float value = 0.f;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::fixed);
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<bool> TextAssetReader::ParseBool(std::string_view s) {
    if (EqualsIgnoringCase(s, "true")) return true;
    if (EqualsIgnoringCase(s, "false")) return false;
    return std::nullopt;
}

void TextAssetReader::LoadFromResourceLoader(const std::string& assetName, AssetLoadType type, int priority,
                                             const LoadAssetCallbacks& callbacks, void* userData) {
    // Found by type on every read, so the loader of a restarted framework is the one asked.
    if (ResourceComponent* loader = FrameworkRegistry::Get<ResourceComponent>()) {
        loader->LoadAsset(assetName, type, priority, callbacks, userData);
        return;
    }
    // The failure callback may be empty, and then the request ends silently.
    if (callbacks.failure) callbacks.failure(assetName, LoadResourceStatus::NotReady, "no resource loader is registered", userData);
}

std::string_view TextAssetReader::StatusName(LoadResourceStatus status) {
    switch (status) {
        case LoadResourceStatus::Success: return "Success";
        case LoadResourceStatus::NotExist: return "NotExist";
        case LoadResourceStatus::NotReady: return "NotReady";
        case LoadResourceStatus::DependencyError: return "DependencyError";
        case LoadResourceStatus::TypeError: return "TypeError";
        case LoadResourceStatus::AssetError: return "AssetError";
    }
    // Reached for a value outside the listed enumerators, so a message can still be built from it.
    return "Unknown";
}

void TextAssetReader::Read(const LoadFunction& load, const std::string& assetName, AssetLoadType type, int priority,
                           void* userData, TextCallback done, FailureCallback failed) {
    // The loader may answer synchronously or keep the callbacks until a later frame; they own what they need.
    auto onFailure = std::make_shared<FailureCallback>(std::move(failed));
    LoadAssetCallbacks callbacks;
    // The failure function is shared because the success callback, the failure callback and the
    // catch block below can each need it, and copies of the callbacks may live on in the loader.
    callbacks.success = [done = std::move(done), onFailure](const std::string& name, std::shared_ptr<const Asset> asset,
                                                            float duration, void* data) {
        // A success without an asset is reported as a failure, so done can take its asset by
        // reference.
        if (!asset) {
            (*onFailure)(fmt::format("'{0}' was loaded without any content", name), data);
            return;
        }
        done(*asset, duration, data);
    };
    callbacks.failure = [onFailure](const std::string& name, LoadResourceStatus status, const std::string& message,
                                    void* data) {
        (*onFailure)(fmt::format("can not load '{0}' ({1}): {2}", name, StatusName(status), message), data);
    };
    // Covers only what is thrown while the load call runs; a callback that runs in a later frame
    // is outside this block.
    try {
        if (load)
            load(assetName, type, priority, callbacks, userData);
        else
            LoadFromResourceLoader(assetName, type, priority, callbacks, userData);
    } catch (const std::exception& e) {
        (*onFailure)(fmt::format("can not load '{0}': {1}", assetName, e.what()), userData);
    }
}

std::vector<std::string_view> TextAssetReader::Lines(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        // Without a further '\n', end is npos and substr takes the whole rest. "a\r\n\nb\n" gives
        // "a", "" and "b": inner empty lines stay, so an index still matches the line's position
        // in the text.
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

std::string_view TextAssetReader::Trim(std::string_view s, std::span<const char> characters) {
    auto isTrimmed = [&](char c) { return std::find(characters.begin(), characters.end(), c) != characters.end(); };
    while (!s.empty() && isTrimmed(s.front())) s.remove_prefix(1);
    while (!s.empty() && isTrimmed(s.back())) s.remove_suffix(1);
    return s;
}

std::vector<std::string_view> TextAssetReader::Split(std::string_view s, std::span<const char> separators,
                                                     std::span<const char> trim) {
    std::vector<std::string_view> columns;
    std::size_t start = 0;
    // i goes one past the last character so that the end of s closes the last column, and the size
    // test comes first so s[i] is not read there. "a,,b" cut at ',' pushes "a" at i = 1, "" at i =
    // 2 and "b" at i = 4; an empty s gives one empty column.
    for (std::size_t i = 0; i <= s.size(); ++i) {
        if (i == s.size() || std::find(separators.begin(), separators.end(), s[i]) != separators.end()) {
            columns.push_back(Trim(s.substr(start, i - start), trim));
            start = i + 1;
        }
    }
    return columns;
}

bool TextAssetReader::IsBlank(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\t' || c == '\r'; });
}

std::string TextAssetReader::Describe(const std::string& assetName, const std::string& file) {
    if (file.empty() || file == assetName) return fmt::format("'{0}'", assetName);
    return fmt::format("'{0}' ({1})", assetName, file);
}

}  // namespace framework
