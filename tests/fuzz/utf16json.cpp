// The JSON codec whose strings carry any UTF-16 unit, and the UTF-8/UTF-16 conversion under it: any text reads or
// is refused with a JsonTextError, and what reads writes back to a text that reads as the same tree.
#include <string>

#include "FuzzTarget.h"
#include "engine/Utf16.h"
#include "online/Utf16Json.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace J = VeloraGame::Utf16Json;
    const std::string_view text = fuzz::Text(data, size);
    try {
        const nlohmann::ordered_json tree = J::Parse(text);
        const std::string written = J::Dump(tree);
        if (J::Parse(written) != tree) __builtin_trap();
    } catch (const VeloraGame::JsonTextError&) {
    }
    // A string token: its units quote back to a token of the same units.
    try {
        const std::u16string units = J::UnquoteString(text);
        if (J::UnquoteString(J::QuoteString(units)) != units) __builtin_trap();
        if (J::TextToUnits(J::UnitsToText(units)) != units) __builtin_trap();
    } catch (const VeloraGame::JsonTextError&) {
    }
    // Strict UTF-8 converts both ways without loss.
    if (const auto units = engine::Utf16::FromUtf8Strict(text))
        if (engine::Utf16::ToUtf8(*units) != text) __builtin_trap();
    (void)engine::Utf16::FromUtf8(text);
    return 0;
}
