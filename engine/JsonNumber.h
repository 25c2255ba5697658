#pragma once
// A JSON number read as a C++ number, its kind and range checked: an integer type takes a JSON integer within
// its range (an unsigned JSON number is compared as unsigned, so 2^64 - 1 never wraps to -1), a floating type any
// JSON number that stays finite in it (1e39 is no float). A value that does not fit is never cut or wrapped.
//
//   std::string expected;
//   if (auto v = engine::JsonNumber<int>(j, expected)) depth = *v;
//   else throw FieldError("\"depth\": expected " + expected);  // "an integer, got a string"
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "engine/JsonTypeName.h"

namespace engine {

// The number j holds as V, or nothing with what was expected and what j is in expected: "an integer, got a
// decimal number", "an integer from 0 to 255, got 300", "a number within float range, got 1e39".
template <class V>
std::optional<V> JsonNumber(const nlohmann::json& j, std::string& expected) {
    static_assert(std::is_arithmetic_v<V> && !std::is_same_v<V, bool>, "JsonNumber reads numbers");
    using Limits = std::numeric_limits<V>;
    if constexpr (std::is_integral_v<V>) {
        if (!j.is_number_integer()) {
            expected = "an integer, got " + JsonTypeName(j);
            return std::nullopt;
        }
        const auto max = static_cast<unsigned long long>(Limits::max());
        bool fits;
        if (j.is_number_unsigned()) {
            fits = j.get<unsigned long long>() <= max;
        } else {
            const long long value = j.get<long long>();
            fits = value < 0 ? Limits::is_signed && value >= static_cast<long long>(Limits::min())
                             : static_cast<unsigned long long>(value) <= max;
        }
        if (!fits) {
            expected = "an integer from " + std::to_string(+Limits::min()) + " to " + std::to_string(+Limits::max()) +
                       ", got " + j.dump();
            return std::nullopt;
        }
        return j.get<V>();
    } else {
        if (!j.is_number()) {
            expected = "a number, got " + JsonTypeName(j);
            return std::nullopt;
        }
        // Compared as double: a float past its range would turn infinite without a word.
        if (!(std::abs(j.get<double>()) <= static_cast<double>(Limits::max()))) {
            expected = std::string("a number within ") + (std::is_same_v<V, float> ? "float" : "double") +
                       " range, got " + j.dump();
            return std::nullopt;
        }
        return j.get<V>();
    }
}

// The same, for a caller that words its own error.
template <class V>
std::optional<V> JsonNumber(const nlohmann::json& j) {
    std::string expected;
    return JsonNumber<V>(j, expected);
}

}  // namespace engine
