/*
 * Holds the package writer and reader to one byte layout, from both ends. Packages written from
 * memory, from a file or from whole folders are read back, and one is compared byte for byte with
 * what Raw encodes by hand; Raw's bytes, cut or altered, are then fed to the reader to see the
 * damage refused with a telling message. The fixture gives each test a temporary folder of its
 * own. Raw takes offsets counted from the start of the file, so a test works out IndexSize for its
 * paths first and builds its entries from that.
 */
#include "engine/Package.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using engine::PackageError;
using engine::PackageReader;
using engine::PackageWriter;
using ::testing::HasSubstr;

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes B(const std::string& s) { return Bytes(s.begin(), s.end()); }

// A fresh folder per test, removed afterwards.
class PackageTest : public ::testing::Test {
protected:
    PackageTest() {
        // mkdtemp writes the unique name over the X's in place, so it needs a mutable string, and
        // dir is taken from it after the call.
        std::string pattern = (fs::temp_directory_path() / "velora_package_XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        dir = pattern;
    }
    ~PackageTest() override {
        // The overload with an error code does not throw when the removal fails; an exception
        // leaving a destructor would end the whole test run.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Creates the parent folders first, since an ofstream does not. The stream is a temporary,
    // closed at the end of its statement, so the file is complete on return; opening it truncates
    // an older file of the same name.
    void WriteFile(const fs::path& file, const std::string& bytes) {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
    }
    std::string ReadFile(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Turns the outcome of opening into text: the error's message, or "<opened>" on success. An
    // exception of another type passes through and fails the test.
    std::string OpenError(const fs::path& file) {
        try {
            PackageReader reader(file);
        } catch (const PackageError& e) {
            return e.what();
        }
        return "<opened>";
    }

    fs::path dir;
};

// The documented layout, encoded independently of the writer: entries of (path, offset, size) over a data part.
struct RawEntry {
    std::string path;
    std::uint64_t offset, size;
};
// Offsets and sizes are written as given, and count may differ from the number of entries, so a
// test can build a package that lies about itself.
std::string Raw(const std::vector<RawEntry>& entries, const std::string& data, std::uint32_t version = 1,
                std::string magic = "VPAK", std::optional<std::uint32_t> count = std::nullopt) {
    // Lowest byte first, whatever the machine's own order: version 1 becomes 01 00 00 00.
    auto u32 = [](std::string& s, std::uint32_t v) { for (int i = 0; i < 4; ++i) s.push_back(char(v >> (8 * i))); };
    auto u64 = [](std::string& s, std::uint64_t v) { for (int i = 0; i < 8; ++i) s.push_back(char(v >> (8 * i))); };
    std::string s = magic;
    u32(s, version);
    u32(s, count.value_or(std::uint32_t(entries.size())));
    for (auto& e : entries) {
        u32(s, std::uint32_t(e.path.size()));
        s += e.path;
        u64(s, e.offset);
        u64(s, e.size);
    }
    return s + data;
}
std::uint64_t IndexSize(const std::vector<std::string>& paths) {
    // 12 is magic, version and count at 4 bytes each; an entry adds 4 for its path's length, the
    // path, and 16 for offset and size. Two paths of 21 characters give 12 + 2 * (4 + 21 + 16) =
    // 94, where the data begins.
    std::uint64_t n = 12;
    for (auto& p : paths) n += 4 + p.size() + 16;
    return n;
}

TEST_F(PackageTest, WrittenPackagesHaveTheDocumentedLayoutAndReadBack) {
    PackageWriter writer;
    writer.Add("Assets/GameMain/DataTables/UIForm.txt", B("Id\tName\n1\tSplash\n"));
    writer.Add("Assets/GameMain/Empty.bytes", {});
    // The length is given because the text starts with a zero byte, where a plain C string would
    // end.
    const std::string binary("\0\x01\xFF\0zero", 8);
    WriteFile(dir / "source.bin", binary);
    writer.AddFile("Assets/GameMain/Sounds/Hit.wav", dir / "source.bin");
    writer.Write(dir / "game.pak");

    const std::vector<std::string> paths{"Assets/GameMain/DataTables/UIForm.txt", "Assets/GameMain/Empty.bytes",
                                         "Assets/GameMain/Sounds/Hit.wav"};
    const std::uint64_t data = IndexSize(paths);
    // Comparing the whole file pins header, entry order and offsets at once. The empty entry takes
    // no data, so it shares the offset data + 17 with the entry after it.
    EXPECT_EQ(ReadFile(dir / "game.pak"),
              Raw({{paths[0], data, 17}, {paths[1], data + 17, 0}, {paths[2], data + 17, 8}}, "Id\tName\n1\tSplash\n" + binary));
    EXPECT_FALSE(fs::exists(dir / "game.pak.tmp"));

    PackageReader reader(dir / "game.pak");
    ASSERT_EQ(reader.Entries().size(), 3u);
    for (std::size_t i = 0; i < paths.size(); ++i) EXPECT_EQ(reader.Entries()[i].path, paths[i]);
    EXPECT_EQ(reader.Read(paths[0]), B("Id\tName\n1\tSplash\n"));
    EXPECT_EQ(reader.Read(paths[1]), Bytes{});
    EXPECT_EQ(reader.Read(paths[2]), B(binary));
    EXPECT_TRUE(reader.Contains(paths[2]));
    EXPECT_FALSE(reader.Contains("Assets/GameMain/Sounds/Hit"));
    try {
        reader.Read("Assets/GameMain/Missing.txt");
        FAIL() << "read an entry that is not there";
    } catch (const PackageError& e) {
        EXPECT_THAT(e.what(), HasSubstr("Assets/GameMain/Missing.txt"));
        EXPECT_THAT(e.what(), HasSubstr((dir / "game.pak").string()));
    }
}

TEST_F(PackageTest, EntryPathsMustStayInside) {
    for (const std::string& path : std::vector<std::string>{"", "/etc/passwd", "..", "../x", "a/../b", "a/..", "./a", "a/./b",
                                                           "a//b", "a/", "a\\b", std::string("a\0b", 3)}) {
        SCOPED_TRACE(path);
        // The check answers with a reason, or with an empty string for a good path; Add must
        // refuse the same paths by throwing.
        EXPECT_FALSE(engine::CheckPackagePath(path).empty());
        PackageWriter writer;
        EXPECT_THROW(writer.Add(path, {}), PackageError);
    }
    // Dots are refused as a whole segment, "." or "..", not as part of a longer name such as
    // "a..b" or "...x".
    for (const char* path : {"a", "Assets/GameMain/UI/UIForms/Splash.Form.prefab", "a..b/c", "...x"})
        EXPECT_EQ(engine::CheckPackagePath(path), "") << path;

    PackageWriter writer;
    writer.Add("a/b.txt", {});
    EXPECT_THROW(writer.Add("a/b.txt", {}), PackageError);
}

TEST_F(PackageTest, FoldersArePackedUnderThePrefixSortedAcrossFolders) {
    WriteFile(dir / "config/DataTables/UIForm.txt", "forms");
    WriteFile(dir / "config/Configs/Default.txt", "config");
    WriteFile(dir / "assets/Scenes/Launch.json", "{}");
    WriteFile(dir / "assets/UI/UISprites/Logo.png", "png");
    // The prefix carries its own trailing slash and is followed by the path relative to the given
    // folder, so config/Configs/Default.txt loses "config/".
    PackageWriter::FromFolders({dir / "config", dir / "assets"}, "Assets/GameMain/").Write(dir / "out.pak");

    PackageReader reader(dir / "out.pak");
    std::vector<std::string> paths;
    for (auto& e : reader.Entries()) paths.push_back(e.path);
    EXPECT_EQ(paths, (std::vector<std::string>{"Assets/GameMain/Configs/Default.txt", "Assets/GameMain/DataTables/UIForm.txt",
                                               "Assets/GameMain/Scenes/Launch.json", "Assets/GameMain/UI/UISprites/Logo.png"}));
    EXPECT_EQ(reader.Read("Assets/GameMain/DataTables/UIForm.txt"), B("forms"));
    EXPECT_EQ(reader.Read("Assets/GameMain/UI/UISprites/Logo.png"), B("png"));

    // The same path from two folders is refused, naming both files; so is a folder that is not there.
    WriteFile(dir / "assets/DataTables/UIForm.txt", "other forms");
    try {
        PackageWriter::FromFolders({dir / "config", dir / "assets"}, "Assets/GameMain/");
        FAIL() << "packed one path twice";
    } catch (const PackageError& e) {
        EXPECT_THAT(e.what(), HasSubstr((dir / "config/DataTables/UIForm.txt").string()));
        EXPECT_THAT(e.what(), HasSubstr((dir / "assets/DataTables/UIForm.txt").string()));
    }
    EXPECT_THROW(PackageWriter::FromFolders({dir / "nowhere"}, "Assets/GameMain/"), PackageError);
}

// Every damaged package is refused when it is opened, with the file's name and what is wrong; none crashes.
TEST_F(PackageTest, TruncatedAndCorruptPackagesAreRefused) {
    const std::string a = "Assets/GameMain/a.txt", b = "Assets/GameMain/b.txt";
    // 94 for these two paths: entry 0 fills bytes 12 to 52, entry 1 bytes 53 to 93.
    const std::uint64_t data = IndexSize({a, b});
    const std::string good = Raw({{a, data, 3}, {b, data + 3, 4}}, "abcdefg");
    const std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    struct Case {
        const char* what;
        std::string bytes;
        const char* expected;
    };
    // The cuts are placed by the layout. 60 bytes leave 3 of the 21 characters of entry 1's path,
    // which starts at byte 57; 94 - 5 leaves 11 of the 16 bytes of its offset and size. Byte 12 is
    // where the first path's length stands. In the last two cases offset + size overflows 64 bits:
    // max + 2 comes out as 1 and 94 + max as 93, so a plain comparison of that sum with the file's
    // size would let them pass.
    const std::vector<Case> cases{
        {"empty file", "", "truncated"},
        {"cut in the header", good.substr(0, 7), "truncated"},
        {"wrong magic", "VPAC" + good.substr(4), "\"VPAK\""},
        {"other version", Raw({{a, data, 3}, {b, data + 3, 4}}, "abcdefg", 2), "version 2"},
        {"count beyond the file", Raw({}, "", 1, "VPAK", 0xFFFFFFFFu), "claims 4294967295 entries"},
        {"cut in a path", good.substr(0, 60), "truncated: entry 1's path"},
        {"cut in the index", good.substr(0, std::size_t(data) - 5), "truncated: entry 1's offset and size"},
        {"cut in the data", good.substr(0, good.size() - 1), "truncated: entry 'Assets/GameMain/b.txt'"},
        {"path length beyond the file", Raw({{std::string(), 0, 0}}, "").replace(12, 4, "\xFF\xFF\xFF\x7F"), "truncated"},
        {"parent folder in a path", Raw({{"Assets/../../etc/passwd", IndexSize({"Assets/../../etc/passwd"}), 0}}, ""), "contains '..'"},
        {"absolute path", Raw({{"/etc/passwd", IndexSize({"/etc/passwd"}), 0}}, ""), "absolute"},
        {"path twice", Raw({{a, data, 3}, {a, data + 3, 4}}, "abcdefg"), "appears twice"},
        {"data inside the index", Raw({{a, 4, 3}, {b, data + 3, 4}}, "abcdefg"), "inside the index"},
        {"offset wraps around", Raw({{a, max, 2}, {b, data, 4}}, "abcdefg"), "truncated"},
        {"size wraps around", Raw({{a, data, max}, {b, data, 4}}, "abcdefg"), "truncated"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path file = dir / "damaged.pak";
        WriteFile(file, c.bytes);
        const std::string error = OpenError(file);
        EXPECT_THAT(error, HasSubstr(file.string()));
        EXPECT_THAT(error, HasSubstr(c.expected));
    }
    // The undamaged bytes must open, or the refusals above would prove nothing about the damage.
    WriteFile(dir / "good.pak", good);
    EXPECT_EQ(OpenError(dir / "good.pak"), "<opened>");
    EXPECT_THAT(OpenError(dir / "missing.pak"), HasSubstr((dir / "missing.pak").string() + ": package file is missing"));
}

TEST_F(PackageTest, AFileCutAfterOpeningFailsTheReadNotTheGame) {
    PackageWriter writer;
    writer.Add("Assets/GameMain/a.txt", B("0123456789"));
    writer.Write(dir / "game.pak");
    PackageReader reader(dir / "game.pak");
    // Opening has already checked the sizes, so Read has to notice by itself that 6 of the entry's
    // 10 bytes are left.
    fs::resize_file(dir / "game.pak", fs::file_size(dir / "game.pak") - 4);
    try {
        reader.Read("Assets/GameMain/a.txt");
        FAIL() << "read past the end of the file";
    } catch (const PackageError& e) {
        EXPECT_THAT(e.what(), HasSubstr("Assets/GameMain/a.txt"));
        EXPECT_THAT(e.what(), HasSubstr("shorter"));
    }
}

}  // namespace
