#include "engine/Trace.h"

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
    nlohmann::json line = nlohmann::json::object();
    if (Engine* e = Engine::TryGet()) {
        line["t"] = e->GetTime().RealtimeSinceStartup();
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
