// velora-pack OUT DIR...
// velora-pack --updatable OUTDIR [--resource-version N] DIR...
//
// The first form packs every regular file under the given folders into the package OUT, each under the project
// path "Assets/GameMain/<path relative to its folder>", sorted by that path (engine/Package.h has the format).
//
// The second writes the updatable resources of the same files into OUTDIR, as a version server serves them
// (engine/VersionList.h): each file as a zlib stream at "<path>.<hash>.z", the compressed version list at
// "VersionList.<hash>.dat", and "VersionInfo.json" with the list's resource version (N, default 1), lengths and
// hashes, the members of the version check answer a server fills in from it.
//
// Two folders holding the same relative path is an error, as is a missing folder or a file name that cannot be
// an entry path. Exit codes: 0 packed, 1 failed (the reason on standard error), 2 wrong usage.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Crc32.h"
#include "engine/Package.h"
#include "engine/VersionList.h"

namespace {

constexpr const char* kUsage =
    "usage: velora-pack OUT DIR...\n"
    "         packs every file under each DIR as Assets/GameMain/<path under DIR>\n"
    "       velora-pack --updatable OUTDIR [--resource-version N] DIR...\n"
    "         writes the version list and the compressed resource files of the DIRs into OUTDIR\n";

int Updatable(const std::filesystem::path& outDir, int resourceVersion, const std::vector<std::filesystem::path>& folders) {
    namespace fs = std::filesystem;
    // A fresh folder every time, so files of resources that are gone do not linger.
    fs::remove_all(outDir);
    fs::create_directories(outDir);
    const engine::VersionList list = engine::VersionList::FromFolders(folders, resourceVersion, outDir);
    const std::string plain = list.Serialize();
    const std::string compressed = engine::ZlibCompress(plain);
    const std::uint32_t hash = engine::Crc32(plain);
    engine::WriteFileAtomically(outDir / engine::VersionListServedPath(hash), compressed);
    const nlohmann::ordered_json info{
        {"InternalResourceVersion", resourceVersion},
        {"VersionListLength", static_cast<std::int32_t>(plain.size())},
        {"VersionListHashCode", static_cast<std::int32_t>(hash)},
        {"VersionListCompressedLength", static_cast<std::int32_t>(compressed.size())},
        {"VersionListCompressedHashCode", static_cast<std::int32_t>(engine::Crc32(compressed))}};
    engine::WriteFileAtomically(outDir / "VersionInfo.json", info.dump(2) + "\n");
    std::cout << "velora-pack: " << outDir.string() << ": " << list.Count() << " updatable resources, version "
              << resourceVersion << "\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (!args.empty() && args[0] == "--updatable") {
            if (args.size() < 3) {
                std::cerr << kUsage;
                return 2;
            }
            const std::filesystem::path outDir = args[1];
            std::size_t at = 2;
            int resourceVersion = 1;
            if (args[at] == "--resource-version") {
                if (at + 2 >= args.size()) {
                    std::cerr << kUsage;
                    return 2;
                }
                char* end = nullptr;
                const long v = std::strtol(args[at + 1].c_str(), &end, 10);
                if (args[at + 1].empty() || *end != '\0' || v < 0 || v > 0x7FFFFFFF) {
                    std::cerr << "velora-pack: --resource-version: expected a whole number from 0, got '" << args[at + 1] << "'\n";
                    return 2;
                }
                resourceVersion = static_cast<int>(v);
                at += 2;
            }
            return Updatable(outDir, resourceVersion, std::vector<std::filesystem::path>(args.begin() + at, args.end()));
        }
        if (args.size() < 2) {
            std::cerr << kUsage;
            return 2;
        }
        const std::filesystem::path out = args[0];
        const std::vector<std::filesystem::path> folders(args.begin() + 1, args.end());
        engine::PackageWriter writer = engine::PackageWriter::FromFolders(folders, "Assets/GameMain/");
        if (out.has_parent_path()) std::filesystem::create_directories(out.parent_path());
        writer.Write(out);
        std::cout << "velora-pack: " << out.string() << ": " << writer.Count() << " files\n";
    } catch (const std::exception& e) {
        std::cerr << "velora-pack: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
