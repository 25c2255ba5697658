// The velora-pack tool and the package the build makes with it from config/ and assets/.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Package.h"
#include "support/Emulator.h"

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace {

// Binary mode keeps the bytes unchanged for the comparison with the package. A file that cannot be
// opened reads as an empty string.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Single quotes stop the shell from interpreting anything inside. A quote in the text closes the
// string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

struct PackRun {
    // Stays -1 when the tool did not exit normally, for example when a signal ended it.
    int status = -1;
    std::string output;  // standard output and standard error
};
PackRun Pack(const std::vector<std::string>& args) {
    std::string command;
    // The emulated command can be several words, so each is quoted on its own; quoting the whole
    // would make it one program name.
    for (auto& word : support::EmulatedCommand({VELORA_PACK_TOOL})) command += (command.empty() ? "" : " ") + Quote(word);
    for (auto& a : args) command += " " + Quote(a);
    // Left unquoted so that the shell acts on it: popen reads only standard output, and the error
    // texts are needed too.
    command += " 2>&1";
    PackRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) throw std::runtime_error("popen failed");
    char buffer[512];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) run.output.append(buffer, n);
    // The pipe is read to its end first, then pclose waits for the shell and returns a wait
    // status, from which the exit code must be extracted.
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(PackToolTest, PacksFoldersAndExplainsFailures) {
    // mkdtemp replaces the six X characters in place, so it needs a writable string, and dir can
    // be taken from it only afterwards.
    std::string pattern = (fs::temp_directory_path() / "velora_pack_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    fs::create_directories(dir / "config/DataTables");
    fs::create_directories(dir / "assets/DataTables");
    std::ofstream(dir / "config/DataTables/UIForm.txt") << "forms";
    std::ofstream(dir / "assets/DataTables/Scene.txt") << "scenes";

    // The out folder does not exist yet, so the tool has to create it. config comes first here,
    // yet Scene.txt from assets is the first entry: entries are ordered by path, not by argument.
    PackRun ok = Pack({(dir / "out/velora.pak").string(), (dir / "config").string(), (dir / "assets").string()});
    EXPECT_EQ(ok.status, 0) << ok.output;
    engine::PackageReader reader(dir / "out/velora.pak");
    ASSERT_EQ(reader.Entries().size(), 2u);
    EXPECT_EQ(reader.Entries()[0].path, "Assets/GameMain/DataTables/Scene.txt");
    EXPECT_EQ(reader.Entries()[1].path, "Assets/GameMain/DataTables/UIForm.txt");

    // Both folders now hold DataTables/UIForm.txt. The folder's own name is not part of the
    // package path, so the two files claim the same entry.
    std::ofstream(dir / "assets/DataTables/UIForm.txt") << "other forms";
    PackRun twice = Pack({(dir / "twice.pak").string(), (dir / "config").string(), (dir / "assets").string()});
    EXPECT_EQ(twice.status, 1);
    EXPECT_THAT(twice.output, HasSubstr("Assets/GameMain/DataTables/UIForm.txt comes from two files"));
    EXPECT_FALSE(fs::exists(dir / "twice.pak"));

    PackRun missing = Pack({(dir / "missing.pak").string(), (dir / "nowhere").string()});
    EXPECT_EQ(missing.status, 1);
    EXPECT_THAT(missing.output, HasSubstr((dir / "nowhere").string()));

    // An output without any folder is a usage error with status 2, apart from the status 1 of a
    // pack that was tried and failed.
    PackRun usage = Pack({(dir / "alone.pak").string()});
    EXPECT_EQ(usage.status, 2);
    EXPECT_THAT(usage.output, HasSubstr("usage: velora-pack OUT DIR..."));
    fs::remove_all(dir);
}

// The package next to the game holds every file of config/ and assets/, byte for byte, sorted by path.
TEST(PackToolTest, TheBuiltPackageMatchesTheSourceFolders) {
    std::vector<std::pair<std::string, fs::path>> expected;
    for (const char* folder : {"config", "assets"}) {
        const fs::path root = fs::path(VELORA_SOURCE_DIR) / folder;
        if (!fs::is_directory(root)) continue;
        for (auto& e : fs::recursive_directory_iterator(root))
            if (e.is_regular_file())
                expected.emplace_back("Assets/GameMain/" + fs::relative(e.path(), root).generic_string(), e.path());
    }
    // Directory iteration has no fixed order, so the list is sorted by package path to line up
    // with the entries by index.
    std::sort(expected.begin(), expected.end());
    engine::PackageReader package(VELORA_BUILT_PACKAGE);
    // An ASSERT, because the loop below indexes the entries up to the expected count.
    ASSERT_EQ(package.Entries().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].first);
        EXPECT_EQ(package.Entries()[i].path, expected[i].first);
        const std::vector<std::uint8_t> bytes = package.Read(expected[i].first);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), ReadFile(expected[i].second));
    }
}

}  // namespace
