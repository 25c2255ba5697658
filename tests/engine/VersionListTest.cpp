// The updatable resources' version list and its hashing and compression: a list survives writing and reading,
// every kind of damage is refused with the field it is in, a name that could leave the resources folder never
// gets in, and a zlib stream unpacks only to exactly its announced length.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Crc32.h"
#include "engine/VersionList.h"

namespace {

namespace fs = std::filesystem;

// Builds three resources, added out of name order, for the list tests below to serialize, compare
// and damage. The serialized bytes end in a four-byte Adler-32 check, so a test that alters them
// either leaves the old check to catch the change or seals them again to reach a later check in
// Parse. The last test starts from real folders instead and follows one file through its entry,
// its served stream and back to its text. Each test builds its own data, so their order does not
// matter.
engine::VersionList Sample() {
    engine::VersionList list;
    list.internalResourceVersion = 7;
    list.Set({"DataTables/UIForm.txt", 120, 0xDEADBEEF, 80, 0x01020304});
    list.Set({"Scenes/Garage.json", 5000, 0x12345678, 900, 0xCAFEBABE});
    list.Set({"Fonts/Main.ttf", 0, 0, 8, 0x1});
    return list;
}

TEST(Crc32, KnownValuesAndRunsCombine) {
    // 0xCBF43926 is the standard CRC-32 check value for these nine digits, so a wrong polynomial,
    // bit order or final inversion shows here.
    EXPECT_EQ(engine::Crc32(std::string_view("123456789")), 0xCBF43926u);
    EXPECT_EQ(engine::Crc32(std::string_view("")), 0u);
    // The second argument is the CRC of the bytes already read: "12345" and then "6789" must give
    // the same value as "123456789" in one run.
    EXPECT_EQ(engine::Crc32(std::string_view("6789"), engine::Crc32(std::string_view("12345"))), 0xCBF43926u);
}

TEST(Zlib, UnpacksOnlyToTheAnnouncedLength) {
    const std::string text(10000, 'v');
    const std::string stream = engine::ZlibCompress(text);
    ASSERT_LT(stream.size(), text.size());
    EXPECT_EQ(engine::ZlibDecompress(stream, text.size()), text);
    // The stream itself is intact in this case and the next. An announced length of 9999 or 10001
    // for 10000 bytes is enough to refuse it.
    EXPECT_FALSE(engine::ZlibDecompress(stream, text.size() - 1)) << "longer than announced";
    EXPECT_FALSE(engine::ZlibDecompress(stream, text.size() + 1)) << "shorter than announced";
    EXPECT_FALSE(engine::ZlibDecompress(stream.substr(0, stream.size() / 2), text.size())) << "cut off";
    EXPECT_FALSE(engine::ZlibDecompress(stream + "x", text.size())) << "bytes after the end";
    EXPECT_FALSE(engine::ZlibDecompress("not a stream", 5));
    EXPECT_EQ(engine::ZlibDecompress(engine::ZlibCompress(""), 0), "");
}

TEST(VersionList, ListsThatDifferHashDifferently) {
    // Appending a CRC-32 to the bytes it covers gives a run whose own CRC-32 is the same for all
    // contents of one length. With such a trailer, these two lists would hash alike although their
    // versions differ, so the trailer has to be another kind of checksum.
    engine::VersionList a = Sample(), b = Sample();
    b.internalResourceVersion = 8;
    EXPECT_NE(engine::Crc32(a.Serialize()), engine::Crc32(b.Serialize())) << "the version list's own check must not cancel out";
}

TEST(VersionList, RoundTripsSortedAndFindsByName) {
    const engine::VersionList list = Sample();
    const engine::VersionList back = engine::VersionList::Parse(list.Serialize(), "test");
    EXPECT_EQ(back.internalResourceVersion, 7);
    ASSERT_EQ(back.Count(), 3u);
    // Sample adds Scenes before Fonts, so finding Fonts second shows that the order comes from the
    // names and not from the calls to Set.
    EXPECT_EQ(back.Resources()[0].name, "DataTables/UIForm.txt");
    EXPECT_EQ(back.Resources()[1].name, "Fonts/Main.ttf");
    EXPECT_EQ(back.Resources(), list.Resources());
    ASSERT_NE(back.Find("Scenes/Garage.json"), nullptr);
    EXPECT_EQ(back.Find("Scenes/Garage.json")->compressedHash, 0xCAFEBABEu);
    EXPECT_EQ(back.Find("Scenes/Missing.json"), nullptr);
}

TEST(VersionList, RefusesDamageNamingWhatIsWrong) {
    const std::string good = Sample().Serialize();
    auto withCheck = [](std::string bytes) {
        // Re-seals the bytes before the check, so the fault itself is what is found.
        bytes.resize(bytes.size() - 4);
        // The check covers all bytes before it and is stored lowest byte first: 0x11223344 becomes
        // 44 33 22 11.
        const std::uint32_t c = engine::Adler32(bytes);
        for (int i = 0; i < 4; ++i) bytes.push_back(char((c >> (8 * i)) & 0xFF));
        return bytes;
    };
    std::string badName = good;
    // Both strings are ten characters long, so the lengths and offsets in the bytes still hold and
    // the name is the one thing wrong.
    badName.replace(badName.find("DataTables"), 10, "../../etc/");
    std::string outOfOrder = good;
    // The first of the three sorted names becomes "ZataTables/UIForm.txt", which belongs after
    // "Fonts" and "Scenes" but still stands before them.
    outOfOrder.replace(outOfOrder.find("DataTables"), 1, "Z");
    std::string badFormat = good;
    badFormat[4] = 9;
    std::string flipped = good;
    // Left without a new seal, so the stored check no longer matches the bytes.
    flipped[20] ^= 1;
    struct Case {
        const char* what;
        std::string bytes;
        const char* expected;
    } cases[] = {
        {"empty", "", "too few"},
        {"not a list", std::string(40, 'x'), "magic"},
        {"another format", withCheck(badFormat), "format"},
        {"cut off", good.substr(0, good.size() - 9), ""},
        {"a byte changed", flipped, "check"},
        {"a name leaving the folder", withCheck(badName), "'..'"},
        {"names out of order", withCheck(outOfOrder), "out of order"},
        {"bytes after the last resource", withCheck(good.substr(0, good.size() - 4) + "abcd" + "0000"), "after the last"},
    };
    for (const Case& c : cases) {
        // A Parse that returns runs into ADD_FAILURE, and an exception of another type leaves the
        // loop and fails the test. The message must hold both the source label given to Parse and
        // the words for the fault.
        try {
            engine::VersionList::Parse(c.bytes, "list.dat");
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const engine::VersionListError& e) {
            EXPECT_NE(std::string(e.what()).find("list.dat"), std::string::npos) << c.what << ": " << e.what();
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << c.what << ": " << e.what();
        }
    }
    engine::VersionList list;
    // Set checks names as well, so a list built in code is held to the same rule as one read from
    // bytes: neither a ".." step nor an absolute path gets in.
    EXPECT_THROW(list.Set({"../prefs.db", 1, 1, 1, 1}), engine::VersionListError);
    EXPECT_THROW(list.Set({"/etc/passwd", 1, 1, 1, 1}), engine::VersionListError);
}

TEST(VersionList, FromFoldersWritesTheServedStreamsAndTheFileIsReplacedWhole) {
    // The process id keeps test processes that run at the same time out of each other's folders.
    const fs::path dir = fs::temp_directory_path() / ("velora_vlist_" + std::to_string(::getpid()));
    // A failed ASSERT returns before the removal at the end, so a folder left by an earlier
    // process with the same id is cleared first.
    fs::remove_all(dir);
    fs::create_directories(dir / "a/Sub");
    fs::create_directories(dir / "b");
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before FromFolders reads it.
    std::ofstream(dir / "a/Sub/one.txt") << "one one one one";
    std::ofstream(dir / "b/two.json") << "{\"two\": 2}";
    // Names are relative to the folder they were found in, so a/Sub/one.txt is listed as
    // "Sub/one.txt" and the two folders merge into one list.
    const engine::VersionList list = engine::VersionList::FromFolders({dir / "a", dir / "b"}, 3, dir / "served");
    ASSERT_EQ(list.Count(), 2u);
    const auto* one = list.Find("Sub/one.txt");
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->length, 15u);
    EXPECT_EQ(one->hash, engine::Crc32(std::string_view("one one one one")));
    // The served path is made from the name and the hash of the unpacked content, not the hash of
    // the stream.
    std::ifstream in(dir / "served" / engine::ServedPath("Sub/one.txt", one->hash), std::ios::binary);
    const std::string stream((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The entry describes two forms of the file: compressedLength and compressedHash fit the bytes
    // as served, length and hash fit the text after unpacking.
    EXPECT_EQ(stream.size(), one->compressedLength);
    EXPECT_EQ(engine::Crc32(stream), one->compressedHash);
    EXPECT_EQ(engine::ZlibDecompress(stream, one->length), "one one one one");

    // A missing folder throws instead of giving a list that merely lacks its resources.
    EXPECT_THROW(engine::VersionList::FromFolders({dir / "a", dir / "missing"}, 1), engine::VersionListError);

    list.WriteFile(dir / "kept.dat");
    EXPECT_FALSE(fs::exists(dir / "kept.dat.tmp"));
    EXPECT_EQ(engine::VersionList::ReadFile(dir / "kept.dat")->Resources(), list.Resources());
    // An absent file gives an empty result and no exception, so a caller can tell it from a
    // damaged one.
    EXPECT_FALSE(engine::VersionList::ReadFile(dir / "none.dat"));
    fs::remove_all(dir);
}

}  // namespace
