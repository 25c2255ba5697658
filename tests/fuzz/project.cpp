// The project settings (Project.json: build list, layers, quality levels) from any text: read as a whole or
// refused as a whole with an AssetError, the defaults kept.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzTarget.h"
#include "engine/Assets.h"

namespace {
std::filesystem::path g_dir;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    std::string pattern = (std::filesystem::temp_directory_path() / "velora_fuzz_project_XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    g_dir = pattern;
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(g_dir, ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::ofstream(g_dir / "Project.json", std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                                    std::streamsize(size));
    engine::Assets assets(g_dir);
    try {
        assets.LoadProject();
    } catch (const engine::AssetError&) {
        const engine::ProjectSettings defaults;
        if (assets.Project().quality != defaults.quality || !assets.Project().scenes.empty()) __builtin_trap();
    }
    return 0;
}
