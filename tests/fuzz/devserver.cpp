// The developer server's config file and its --fault flag from any text: each reads or is refused with a
// ConfigError naming the file or flag, and every fault switch that reads writes back to the same switch (as the
// admin endpoint shows it: "bytes" belongs to garbage alone).
#include <string>

#include "FuzzTarget.h"
#include "app/devserver/DevServerConfig.h"
#include "app/devserver/FaultSwitches.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

namespace {

void RoundTrip(const velora::devserver::Fault& fault) {
    using velora::devserver::FaultToJson;
    const nlohmann::ordered_json shown = FaultToJson(fault);
    if (FaultToJson(velora::devserver::ParseFault(shown, "again")) != shown) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using velora::devserver::ConfigError;
    const std::string_view text = fuzz::Text(data, size);
    try {
        const velora::devserver::DevServerConfig config = velora::devserver::ReadDevServerConfig(text, "fuzz.json");
        for (const auto& [path, fault] : config.faults) {
            if (path.empty() || path[0] != '/') __builtin_trap();
            RoundTrip(fault);
        }
    } catch (const ConfigError& e) {
        if (std::string_view(e.what()).find("fuzz.json") == std::string_view::npos) __builtin_trap();
    }
    try {
        const auto [path, fault] = velora::devserver::ParseFaultFlag(text);
        if (path.empty() || path[0] != '/') __builtin_trap();
        RoundTrip(fault);
    } catch (const ConfigError&) {
    }
    return 0;
}
