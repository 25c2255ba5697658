/*
 * Passes trace records to a single process-wide sink, and does nothing while none is set. Emit
 * stamps each record with the running engine's time and frame, or zeros without an engine.
 */
#include "engine/Trace.h"

#include <cmath>

#include "engine/Engine.h"

namespace engine {
namespace {
Trace::Sink& SinkSlot() {
    static Trace::Sink sink;
    return sink;
}
}  // namespace

void Trace::SetSink(Sink sink) { SinkSlot() = std::move(sink); }

bool Trace::Enabled() { return static_cast<bool>(SinkSlot()); }

void Trace::Emit(std::string_view type, nlohmann::json fields) {
    auto& sink = SinkSlot();
    if (!sink) return;
    nlohmann::ordered_json line = nlohmann::ordered_json::object();
    if (Engine* e = Engine::TryGet()) {
        // Rounded to whole microseconds: 1.23456789 becomes 1.234568.
        line["t"] = std::round(e->GetTime().RealtimeSinceStartup() * 1e6) / 1e6;
        line["frame"] = e->GetTime().FrameCount();
    } else {
        line["t"] = 0.0;
        line["frame"] = 0;
    }
    line["type"] = type;
    if (fields.is_object())
        for (auto& [k, v] : fields.items()) line[k] = std::move(v);
    sink(line);
}

}  // namespace engine
