// The package reader (velora.pak) from any bytes: the index reads and is checked as a whole or the file is refused
// with a PackageError, and every entry of an index that reads can be asked for without reading past the file.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzTarget.h"
#include "engine/Package.h"

namespace {
std::filesystem::path g_dir;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    std::string pattern = (std::filesystem::temp_directory_path() / "velora_fuzz_package_XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    g_dir = pattern;
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(g_dir, ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path file = g_dir / "velora.pak";
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    try {
        const engine::PackageReader reader(file);
        for (const engine::PackageEntry& entry : reader.Entries()) {
            if (!engine::CheckPackagePath(entry.path).empty()) __builtin_trap();  // the index was checked
            if (reader.Read(entry.path).size() != entry.size) __builtin_trap();
        }
    } catch (const engine::PackageError&) {
    }
    (void)engine::CheckPackagePath(fuzz::Text(data, size));
    return 0;
}
