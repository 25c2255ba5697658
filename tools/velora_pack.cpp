// velora-pack OUT DIR...
//
// Packs every regular file under the given folders into the package OUT, each under the project path
// "Assets/GameMain/<path relative to its folder>", sorted by that path (engine/Package.h has the format). Two
// folders holding the same relative path is an error, as is a missing folder or a file name that cannot be an
// entry path. Exit codes: 0 packed, 1 failed (the reason on standard error), 2 wrong usage.
#include <filesystem>
#include <iostream>
#include <vector>

#include "engine/Package.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: velora-pack OUT DIR...\n"
                     "  packs every file under each DIR as Assets/GameMain/<path under DIR>\n";
        return 2;
    }
    const std::filesystem::path out = argv[1];
    try {
        const std::vector<std::filesystem::path> folders(argv + 2, argv + argc);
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
