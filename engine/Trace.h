#pragma once
// Machine-readable trace of a run: one JSON object per line with "t" (real seconds since start), "frame" and
// "type". Each layer adds its own types; nothing is built when no sink is installed.
#include <functional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

class Trace {
public:
    using Sink = std::function<void(const nlohmann::ordered_json&)>;
    static void SetSink(Sink sink);
    static bool Enabled();
    // fields must be a JSON object; "t" (to the microsecond), "frame" and "type" come first.
    static void Emit(std::string_view type, nlohmann::json fields);
};

}  // namespace engine
