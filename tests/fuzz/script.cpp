// The input script of a run (--script) from any text: it reads, or is refused with a UsageError naming the line.
#include <string>

#include "FuzzTarget.h"
#include "app/InputScript.h"
#include "app/RunnerOptions.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const auto actions = velora::ReadScriptText(fuzz::Text(data, size), "fuzz.jsonl");
        for (const auto& a : actions)
            if (!(a.at >= 0) || (a.kind == velora::ScriptAction::Kind::Axis && !(a.value >= -1.f && a.value <= 1.f)))
                __builtin_trap();
    } catch (const velora::UsageError&) {
    }
    return 0;
}
