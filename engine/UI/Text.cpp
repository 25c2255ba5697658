/*
 * Converts text alignments to and from JSON. Writing gives a name; reading takes a name or an
 * index and throws for anything else, leaving the target as it was.
 */
#include "engine/UI/Text.h"

#include <string>

#include <nlohmann/json.hpp>

#include "engine/JsonNumber.h"
#include "engine/JsonTypeName.h"

namespace engine {

namespace {
// Indexed by the enum's value, so the order here must match TextAlignment.
constexpr const char* kAlignmentNames[] = {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                                           "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"};
constexpr int kAlignments = int(sizeof(kAlignmentNames) / sizeof(kAlignmentNames[0]));
}  // namespace

const char* TextAlignmentName(TextAlignment alignment) {
    const int i = int(alignment);
    // A value cast from outside the enum's range falls back to the first name instead of reading
    // past the table.
    return i >= 0 && i < kAlignments ? kAlignmentNames[i] : "UpperLeft";
}

nlohmann::json FieldCodec<TextAlignment>::Write(const TextAlignment& v) { return TextAlignmentName(v); }

void FieldCodec<TextAlignment>::Read(const nlohmann::json& j, TextAlignment& v, FieldReader&) {
    if (j.is_string()) {
        for (int i = 0; i < kAlignments; ++i)
            if (j.get<std::string>() == kAlignmentNames[i]) {
                // The match is exact, upper and lower case included.
                v = TextAlignment(i);
                return;
            }
    } else if (const auto i = JsonNumber<int>(j); i && *i >= 0 && *i < kAlignments) {
        v = TextAlignment(*i);
        return;
    }
    // Unknown names and out-of-range numbers end up here too. Simple values are quoted in the
    // message; arrays and objects are given only by type.
    throw FieldError("expected an alignment (UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, "
                     "LowerLeft, LowerCenter, LowerRight, or 0 to 8), got " +
                     (j.is_primitive() ? j.dump() : JsonTypeName(j)));
}

}  // namespace engine
