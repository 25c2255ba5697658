// The data tables of the game (UIForm, UISound, Sound, Music, Scene, Entity rows) from any text: a read is all or
// nothing, a refused one names the table, the line and the column.
#include <memory>
#include <string>

#include "FuzzTarget.h"
#include "frame/DataTableExtension.h"
#include "framework/DataRowRegistry.h"
#include "framework/DataTable.h"

namespace {
const char* const kRows[] = {"VeloraGame.DRUIForm", "VeloraGame.DRUISound", "VeloraGame.DRSound",
                             "VeloraGame.DRMusic",  "VeloraGame.DRScene",   "VeloraGame.DREntity"};
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    VeloraGame::RegisterDataRowTypes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::Text(data, size);
    for (const char* row : kRows) {
        std::unique_ptr<framework::DataTableBase> table = framework::DataRowRegistry::CreateTable(row, "");
        if (!table) continue;
        std::string error;
        const bool read = table->ParseData(text, "'fuzz'", &error);
        if (!read && error.empty()) __builtin_trap();  // a refusal always says why
        if (!read && table->Count() != 0) __builtin_trap();  // all or nothing
    }
    return 0;
}
