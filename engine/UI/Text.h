#pragma once
// A line or block of text in its rect, placed by its alignment.
#include <string>
#include <utility>

#include <nlohmann/json_fwd.hpp>

#include "engine/FieldCodec.h"
#include "engine/UI/Graphic.h"

namespace engine {

enum class TextAlignment { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

const char* TextAlignmentName(TextAlignment alignment);

class Text : public Graphic {
public:
    Text() { color = {0.2f, 0.2f, 0.2f, 1.f}; }

    std::string text;
    int fontSize = 14;  // pixels
    TextAlignment alignment = TextAlignment::UpperLeft;

    void SetText(std::string value) { text = std::move(value); }
};

// In files by name ("MiddleCenter") or by number (0 UpperLeft ... 8 LowerRight).
template <>
struct FieldCodec<TextAlignment> {
    static void Read(const nlohmann::json& j, TextAlignment& v, FieldReader&);
    static nlohmann::json Write(const TextAlignment& v);
    static void Copy(const TextAlignment& s, TextAlignment& d, const CloneMap&) { d = s; }
};

}  // namespace engine
