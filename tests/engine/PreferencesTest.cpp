/*
 * Checks that a key-value store kept in an SQLite file returns exactly what was put in, reports
 * refused writes, and recovers from bad files, unusable paths and a killed writer. The fixture
 * gives a test its own scratch directory, and a store is typically written through one Preferences
 * object and then read through a second one on the same path, so the result must come from the
 * file. Raw SQLite calls and byte edits go around the class to damage a file, lock it or verify it
 * independently. LogCapture records the log lines, since failures in the store surface there
 * rather than as exceptions. The last test forks a writer, kills it, and compares the store with
 * the acknowledgements received over a pipe.
 */
#include "engine/Preferences.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <tuple>

#include "engine/Log.h"

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;
using engine::Preferences;
using Kind = Preferences::Kind;

namespace {

// Reads through stream buffer iterators, which skip no whitespace and do not stop at nul bytes, so
// binary files compare exactly. A file that cannot be opened yields an empty string.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces any existing content. The temporary stream is closed at the end of the statement, so
// the bytes can be read back as soon as this returns.
void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// Talks to a store file directly, behind the Preferences class's back.
void RawExec(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    // Creates the file if it does not exist, which the store makers below depend on. A failed
    // ASSERT leaves only this function; the calling test carries on.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

std::string IntegrityCheck(const fs::path& file) {
    sqlite3* db = nullptr;
    // Without the CREATE flag a missing file is an error. Creating it here would produce an empty
    // database that passes the check.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        // SQLite normally hands out a handle even when opening fails, and it has to be closed too.
        sqlite3_close(db);
        return "cannot open";
    }
    std::string result;
    sqlite3_exec(
        db, "PRAGMA integrity_check",
        [](void* out, int, char** values, char**) {
            auto& text = *static_cast<std::string*>(out);
            if (!text.empty()) text += "\n";
            text += values[0] ? values[0] : "";
            // Zero tells sqlite3_exec to go on to the next row; any other value would abort the
            // query.
            return 0;
        },
        &result, nullptr);
    sqlite3_close(db);
    return result;
}

uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

size_t ErrorCount(const LogCapture& log) {
    return size_t(std::count_if(log.Lines().begin(), log.Lines().end(),
                                [](auto& line) { return line.level == LogLevel::Error; }));
}

// Provides a fresh directory per test and the path of a store inside it. The store file is not
// created here, so a test decides whether Preferences finds nothing, a good file or a bad one.
class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        // Names of parameterised tests contain slashes, which would otherwise split the directory
        // name into nested directories.
        std::replace(name.begin(), name.end(), '/', '-');
        // The test name and the process id together keep tests running in parallel processes out
        // of each other's directories.
        dir = fs::temp_directory_path() / ("velora-prefs-" + name + "-" + std::to_string(getpid()));
        // Clears what an earlier run with the same process id may have left behind.
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = dir / "prefs.db";
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code overload keeps a failed cleanup from throwing out of TearDown.
        fs::remove_all(dir, ec);
    }

    fs::path dir;
    fs::path file;
};

TEST_F(PreferencesTest, ValuesOfEachKindRoundTripExactlyAndSurviveReopening) {
    // Covers both ends of the int range and keys that would break careless SQL: an empty one, one
    // with a quote and a statement in it, and one outside ASCII.
    const std::vector<std::pair<std::string, int>> ints = {
        {"score", 42}, {"min", std::numeric_limits<int>::min()}, {"max", std::numeric_limits<int>::max()}, {"", -1},
        {"'); DROP TABLE prefs; --", 7}, {"车辆.颜色", 3}};
    // The bit patterns at risk are those that a conversion to text, or a comparison by value,
    // would lose: negative zero, subnormals, infinities and NaN payloads. 16777217 has no exact
    // float, so that literal is already 16777216 before it is stored.
    const float floats[] = {0.1f,
                            -0.f,
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::lowest(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN(),
                            std::bit_cast<float>(0xffc01234u),  // NaN with a payload and the sign bit
                            16777217.f,
                            1.f / 3.f};
    // The explicit length 3 keeps the nul and the "b" after it; built from the literal alone, the
    // string would end at "a".
    const std::vector<std::pair<std::string, std::string>> strings = {
        {"name", "Racer"}, {"empty", ""}, {"nul", std::string("a\0b", 3)}, {"quote", "it's \"quoted\""},
        {"chinese", "极速赛车"}, {"long", std::string(100000, 'x')}};

    // Runs on the live store, the reopened one and the flushed one. The defaults 99, 99.f and
    // "default" match no stored value, so a lost key cannot pass as found.
    auto check = [&](const Preferences& p) {
        for (auto& [key, value] : ints) {
            EXPECT_EQ(p.GetInt(key, 99), value) << key;
            EXPECT_EQ(p.KindOf(key), Kind::Int) << key;
        }
        for (size_t i = 0; i < std::size(floats); ++i) {
            std::string key = "f" + std::to_string(i);
            EXPECT_EQ(Bits(p.GetFloat(key, 99.f)), Bits(floats[i])) << key;
            EXPECT_EQ(p.KindOf(key), Kind::Float) << key;
        }
        for (auto& [key, value] : strings) {
            EXPECT_EQ(p.GetString(key, "default"), value) << key;
            EXPECT_EQ(p.KindOf(key), Kind::String) << key;
        }
        // 6 ints, 11 floats and 6 strings use distinct keys, so 23 keys are expected. A stray or
        // merged key would change the count.
        EXPECT_EQ(p.Keys().size(), ints.size() + std::size(floats) + strings.size());
    };

    {
        Preferences p(file);
        EXPECT_EQ(p.File(), file);
        for (auto& [key, value] : ints) p.SetInt(key, value);
        for (size_t i = 0; i < std::size(floats); ++i) p.SetFloat("f" + std::to_string(i), floats[i]);
        for (auto& [key, value] : strings) p.SetString(key, value);
        check(p);
    }
    // Capturing starts once the first store has been closed, so the lines checked below come from
    // reopening it and from the flushed store.
    LogCapture log;
    Preferences reopened(file);
    check(reopened);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(IntegrityCheck(file), "ok");

    // A store that flushes every commit to the disk holds the same, in the same file format.
    const fs::path flushed = file.parent_path() / "flushed.db";
    {
        Preferences p(flushed, Preferences::Durability::PowerLoss);
        for (auto& [key, value] : ints) p.SetInt(key, value);
        for (size_t i = 0; i < std::size(floats); ++i) p.SetFloat("f" + std::to_string(i), floats[i]);
        for (auto& [key, value] : strings) p.SetString(key, value);
    }
    check(Preferences(flushed));
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(PreferencesTest, AbsentKeysAndOtherKindsGiveTheDefault) {
    Preferences p(file);
    // The calls without a second argument pin the built-in defaults: 0, 0.f and the empty string.
    EXPECT_EQ(p.GetInt("missing"), 0);
    EXPECT_EQ(p.GetInt("missing", 5), 5);
    EXPECT_EQ(Bits(p.GetFloat("missing")), Bits(0.f));
    EXPECT_EQ(p.GetFloat("missing", 2.5f), 2.5f);
    EXPECT_EQ(p.GetString("missing"), "");
    EXPECT_EQ(p.GetString("missing", "none"), "none");
    EXPECT_EQ(p.KindOf("missing"), std::nullopt);

    p.SetInt("volume", 8);
    // Kinds are not converted into one another: the stored int 8 is not read as 8.f or "8".
    EXPECT_EQ(p.GetFloat("volume", 1.5f), 1.5f);
    EXPECT_EQ(p.GetString("volume", "d"), "d");

    // A Set of another kind replaces the key, and the old kind's reads fall back to the default.
    p.SetString("volume", "loud");
    EXPECT_EQ(p.KindOf("volume"), Kind::String);
    EXPECT_EQ(p.GetInt("volume", -3), -3);
    EXPECT_EQ(p.GetString("volume"), "loud");
    p.SetFloat("volume", 0.75f);
    EXPECT_EQ(p.KindOf("volume"), Kind::Float);
    EXPECT_EQ(p.GetFloat("volume"), 0.75f);
    EXPECT_EQ(p.GetString("volume", "d"), "d");
    // Three Sets of three kinds leave a single entry, so a key cannot exist under two kinds at
    // once.
    EXPECT_EQ(p.Keys(), std::vector<std::string>{"volume"});
}

TEST_F(PreferencesTest, HasDeleteAndDeleteAllAreStored) {
    {
        Preferences p(file);
        p.SetInt("a", 1);
        p.SetFloat("b", 2.f);
        p.SetString("c", "3");
        EXPECT_TRUE(p.HasKey("a"));
        EXPECT_FALSE(p.HasKey("z"));
        p.DeleteKey("b");
        // Deleting a key that was never stored must leave the others alone, as the reopened store
        // shows.
        p.DeleteKey("never-set");
        EXPECT_FALSE(p.HasKey("b"));
        EXPECT_EQ(p.GetFloat("b", -1.f), -1.f);
    }
    {
        Preferences p(file);
        // This object is new, so the missing "b" shows that the deletion reached the file and not
        // just the first object's view.
        EXPECT_EQ(p.Keys(), (std::vector<std::string>{"a", "c"}));
        p.DeleteAll();
        EXPECT_TRUE(p.Keys().empty());
        EXPECT_FALSE(p.HasKey("a"));
        p.SetInt("after", 1);  // still usable after clearing
    }
    Preferences p(file);
    EXPECT_EQ(p.Keys(), std::vector<std::string>{"after"});
}

TEST_F(PreferencesTest, KeysAreSortedBytewise) {
    Preferences p(file);
    for (auto key : {"b", "é", "B", "a", "ab", "A", "10", "9", ""}) p.SetInt(key, 1);
    // Order goes by byte value, not by number or locale: "10" precedes "9" because '1' is below
    // '9', capitals precede small letters, and "é" comes last because its first UTF-8 byte is
    // 0xC3.
    EXPECT_EQ(p.Keys(), (std::vector<std::string>{"", "10", "9", "A", "B", "a", "ab", "b", "é"}));
}

TEST_F(PreferencesTest, SaveFoldsTheJournalIntoTheFile) {
    fs::path wal = file;
    // Appends to the file name itself, where operator/ would add a path component. SQLite keeps
    // the write-ahead journal under the database name plus "-wal".
    wal += "-wal";
    Preferences p(file);
    for (int i = 0; i < 50; ++i) p.SetInt("k" + std::to_string(i), i);
    // An ASSERT because file_size throws if the journal does not exist.
    ASSERT_TRUE(fs::exists(wal));
    EXPECT_GT(fs::file_size(wal), 0u);
    p.Save();
    // The store is still open, so the journal remains as a file, but the checkpoint has cut it to
    // zero length.
    EXPECT_EQ(fs::file_size(wal), 0u);
    EXPECT_EQ(p.GetInt("k49"), 49);
    p.SetInt("k0", 100);  // writes carry on after a checkpoint
    // A second connection reads this while p is still open, so it has to pick up the new commit
    // from the journal.
    EXPECT_EQ(Preferences(file).GetInt("k0"), 100);
}

TEST_F(PreferencesTest, ObserverSeesEachChangeAfterItIsStored) {
    Preferences p(file);
    // Owns copies of the change's texts, so a record stays valid after the observer call that made
    // it.
    struct Seen {
        std::string op, key;
        std::optional<Kind> kind;
        std::optional<Preferences::Value> value;
        bool visible;  // the store already shows the change while the observer runs
    };
    std::vector<Seen> seen;
    p.SetObserver([&](const Preferences::Change& c) {
        // Reads the store from inside the callback. A set must show the new kind and a delete must
        // show the key gone; deleteAll carries an empty key, which is absent as well. A save
        // changes no entry, so it counts as visible.
        bool visible = c.op == "set" ? p.KindOf(std::string(c.key)) == c.kind
                                     : c.op == "save" || !p.HasKey(std::string(c.key));
        seen.push_back({std::string(c.op), std::string(c.key), c.kind, c.value, visible});
    });
    p.SetInt("laps", 3);
    p.SetFloat("volume", 0.5f);
    p.SetString("name", "Mia");
    p.DeleteKey("laps");
    p.DeleteAll();
    p.Save();

    using V = Preferences::Value;
    const std::vector<std::tuple<std::string, std::string, std::optional<Kind>, std::optional<V>>> expected = {
        {"set", "laps", Kind::Int, V(3)},
        {"set", "volume", Kind::Float, V(0.5f)},
        {"set", "name", Kind::String, V(std::string("Mia"))},
        {"delete", "laps", std::nullopt, std::nullopt},
        {"deleteAll", "", std::nullopt, std::nullopt},
        {"save", "", std::nullopt, std::nullopt},
    };
    // The loop indexes both lists by the same i, so a difference in length has to end the test
    // here.
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < seen.size(); ++i) {
        auto& [op, key, kind, value] = expected[i];
        EXPECT_EQ(seen[i].op, op) << i;
        EXPECT_EQ(seen[i].key, key) << i;
        EXPECT_EQ(seen[i].kind, kind) << i;
        EXPECT_EQ(seen[i].value, value) << i;
        EXPECT_TRUE(seen[i].visible) << i;
    }

    // A null observer switches notification off, so the next write must leave the list at its six
    // records.
    p.SetObserver(nullptr);
    p.SetInt("quiet", 1);
    EXPECT_EQ(seen.size(), expected.size());
}

TEST_F(PreferencesTest, RefusedWriteIsLoggedKeepsTheOldValueAndIsNotObserved) {
    Preferences p(file);
    p.SetInt("speed", 1);
    int observed = 0;
    p.SetObserver([&](const Preferences::Change&) { ++observed; });

    // Another connection holding the write lock makes SQLite refuse the write once the busy timeout runs out.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // IMMEDIATE takes the write lock at once; a plain BEGIN would wait for the first write and
    // block nobody.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        LogCapture log;
        EXPECT_NO_THROW(p.SetInt("speed", 2));
        EXPECT_NO_THROW(p.DeleteKey("speed"));
        // One error for the refused set and one for the refused delete.
        EXPECT_EQ(ErrorCount(log), 2u);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "could not set \"speed\" in " + file.string() + ": database is locked"));
        EXPECT_TRUE(log.Contains(LogLevel::Error, "could not delete \"speed\""));
    }
    // Releases the lock, without which the write of 3 below would be refused as well.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    EXPECT_EQ(p.GetInt("speed"), 1);
    EXPECT_EQ(observed, 0);
    p.SetInt("speed", 3);
    // The count goes from 0 to 1, so the observer stayed attached through the refusals and heard
    // only the write that succeeded.
    EXPECT_EQ(observed, 1);
    EXPECT_EQ(Preferences(file).GetInt("speed"), 3);
}

// ---- bad stores ----

struct BadStoreCase {
    // Doubles as the name of the case's directory, so it must be unique and usable in a path.
    const char* name;
    const char* reason;  // expected inside the parentheses of the error line
    // Creates the bad store at the given path, whose directory already exists.
    void (*make)(const fs::path& file);
};

void MakeGarbage(const fs::path& file) {
    std::string bytes(3000, '\0');
    // A fixed seed gives the same 3000 bytes on every run. The first is 0xD3, whereas an SQLite
    // file begins with 'S', so the header is rejected.
    uint32_t x = 12345;
    for (auto& b : bytes) b = char((x = x * 1103515245u + 12345u) >> 24);
    WriteBytes(file, bytes);
    fs::path wal = file;
    // Gives the store a journal, so that the test can check that both files are moved together.
    WriteBytes(wal += "-wal", "left-over journal");
}

// A valid database whose table has the right name but columns other than key, kind and value. Only
// a look at the columns can reveal it.
void MakeWrongShape(const fs::path& file) {
    RawExec(file, "CREATE TABLE prefs(name TEXT, data BLOB); INSERT INTO prefs VALUES('coins', x'0102');");
}

void MakeDamagedPage(const fs::path& file) {
    std::string rows;
    // 400 rows are enough to spread the table over several pages, giving it a root page above its
    // leaves.
    for (int i = 0; i < 400; ++i) rows += "('key" + std::to_string(i) + "', 'int', " + std::to_string(i) + "),";
    // Drops the comma after the last row, which would be a syntax error before the semicolon.
    rows.pop_back();
    RawExec(file, "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value) WITHOUT ROWID;"
                  "INSERT INTO prefs VALUES " + rows + ";");
    std::string bytes = ReadBytes(file);
    // Needs more than 12288 bytes, which also guarantees that the fill below stays inside the
    // buffer.
    ASSERT_GT(bytes.size(), 3 * 4096u);
    // Bytes 4096 to 8191 are the second page. The first, with the file header and the schema,
    // stays intact, so the damage shows only when the table's content is read.
    std::fill(bytes.begin() + 4096, bytes.begin() + 2 * 4096, '\xa5');  // the table's root page
    WriteBytes(file, bytes);
}

// Passes for a database when read, but its header counts free pages that do not exist.
void MakeBadFreeList(const fs::path& file) {
    RawExec(file, "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value) WITHOUT ROWID;"
                  "INSERT INTO prefs VALUES('coins', 'int', 5);");
    std::string bytes = ReadBytes(file);
    // In this fresh file the other three count bytes are zero, so the header now claims 5 free
    // pages while the list holds none, hence "size is 0 but should be 5".
    bytes[39] = 5;  // free page count, big-endian at offset 36
    WriteBytes(file, bytes);
}

TEST_F(PreferencesTest, BadStoreIsMovedAsideIntactAndReplacedByAnEmptyStore) {
    const BadStoreCase cases[] = {
        {"garbage", "file is not a database", MakeGarbage},
        {"wrong shape", "table prefs has columns (name, data)", MakeWrongShape},
        {"damaged page", "database disk image is malformed", MakeDamagedPage},
        {"bad free list", "integrity check failed: *** in database main *** Main freelist: size is 0 but should be 5",
         MakeBadFreeList},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path caseDir = dir / c.name;
        fs::create_directories(caseDir);
        const fs::path store = caseDir / "prefs.db";
        c.make(store);
        // Taken before Preferences touches the file, as the reference for the copy that is moved
        // aside.
        const std::string original = ReadBytes(store);
        fs::path wal = store;
        wal += "-wal";
        const bool hadWal = fs::exists(wal);
        const std::string originalWal = hadWal ? ReadBytes(wal) : "";

        LogCapture log;
        Preferences p(store);
        ASSERT_EQ(ErrorCount(log), 1u);
        const std::string& line = log.Lines().front().text;
        const std::string head = "Preferences store " + store.string() + " is corrupt (";
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix.
        ASSERT_EQ(line.rfind(head, 0), 0u) << line;
        EXPECT_NE(line.find(c.reason, head.size()), std::string::npos) << line;
        const std::string movedTag = "); moved it to ", tail = " and started with an empty store";
        // Takes the first move tag but the last tail, so that the text between them is the whole
        // new path.
        auto at = line.find(movedTag), end = line.rfind(tail);
        ASSERT_NE(at, std::string::npos) << line;
        // If the tail is missing, end is npos and the sum wraps to one less than the tail's
        // length. That cannot equal the line's size, because the head matched above is already
        // longer.
        ASSERT_EQ(end + tail.size(), line.size()) << line;
        const fs::path moved = line.substr(at + movedTag.size(), end - at - movedTag.size());

        EXPECT_EQ(moved.parent_path(), caseDir);
        EXPECT_EQ(moved.filename().string().rfind("prefs.db.corrupt-", 0), 0u) << moved;
        EXPECT_EQ(ReadBytes(moved), original);
        if (hadWal) {
            fs::path movedWal = moved;
            // The journal must take the new name plus "-wal", because that is where SQLite looks
            // for it when the moved file is opened.
            EXPECT_EQ(ReadBytes(movedWal += "-wal"), originalWal);
        }

        EXPECT_TRUE(p.Keys().empty());
        p.SetString("fresh", "yes");
        EXPECT_EQ(p.GetString("fresh"), "yes");
        // Drops the expected corruption error, so that the final check sees only what reopening
        // the replacement logs.
        log.Clear();
        Preferences reopened(store);
        EXPECT_EQ(reopened.GetString("fresh"), "yes");
        EXPECT_TRUE(log.Lines().empty());
    }
}

TEST_F(PreferencesTest, StoreThatCannotBeOpenedKeepsWorkingInMemory) {
    struct Case {
        const char* name;
        fs::path file;
        const char* says;
    };
    // A regular file in the middle of the path makes it impossible to create the directory "sub"
    // below it.
    WriteBytes(dir / "blocker", "a file where a directory should be");
    fs::create_directories(dir / "folder.db");
    const Case cases[] = {
        {"parent is a file", dir / "blocker" / "sub" / "prefs.db", "cannot be created"},
        {"store is a directory", dir / "folder.db", "cannot be opened"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        Preferences p(c.file);
        EXPECT_EQ(ErrorCount(log), 1u);
        // The message has to name the path and tell a store that cannot be created from one that
        // cannot be opened.
        EXPECT_TRUE(log.Contains(LogLevel::Error, "Preferences store " + c.file.string() + " " + c.says));
        EXPECT_TRUE(log.Contains(LogLevel::Error, "in memory"));

        p.SetInt("laps", 4);
        p.SetString("name", "Kai");
        EXPECT_EQ(p.GetInt("laps"), 4);
        EXPECT_EQ(p.Keys(), (std::vector<std::string>{"laps", "name"}));
        p.DeleteKey("laps");
        EXPECT_FALSE(p.HasKey("laps"));
        p.Save();
        // Still the one error from opening: writing, deleting and saving in memory must not add
        // complaints.
        EXPECT_EQ(ErrorCount(log), 1u);
    }
    EXPECT_TRUE(fs::is_regular_file(dir / "blocker"));
    EXPECT_TRUE(fs::is_directory(dir / "folder.db"));  // not moved aside: nothing in it is ours
    // An empty directory also shows that no journal or temporary file was left in it.
    EXPECT_TRUE(fs::is_empty(dir / "folder.db"));
}

// ---- durability against the process being killed ----

std::string EntryKey(int i) { return "entry-" + std::to_string(i); }

// Mixes the three kinds; the float bit patterns wander through NaNs, infinities and subnormals.
float EntryFloat(int i) { return std::bit_cast<float>(uint32_t(i) * 2654435761u); }
std::string EntryString(int i) { return "lap " + std::to_string(i) + " ✓"; }
// Entry values depend on i alone, so the parent can recompute what the child wrote: i = 3 gives
// 23757 - 1000000 = -976243. The product fits an int up to i = 271181.
int EntryInt(int i) { return i * 7919 - 1000000; }

// Picks the kind by i % 3: entry-0 is an int, entry-1 a float, entry-2 a string. The switch that
// verifies the killed store must follow the same mapping.
void WriteEntry(Preferences& p, int i) {
    switch (i % 3) {
        case 0: p.SetInt(EntryKey(i), EntryInt(i)); break;
        case 1: p.SetFloat(EntryKey(i), EntryFloat(i)); break;
        default: p.SetString(EntryKey(i), EntryString(i)); break;
    }
}

// A pipe may deliver an int in pieces, so this reads until all its bytes are in. It returns false
// on an error or at end of file, also when the writer died partway through an int.
bool ReadInt(int fd, int& out) {
    char* at = reinterpret_cast<char*>(&out);
    size_t got = 0;
    while (got < sizeof out) {
        ssize_t n = read(fd, at + got, sizeof out - got);
        if (n <= 0) return false;
        got += size_t(n);
    }
    return true;
}

// A kill cannot tell whether commits wait for the journal file to reach the disk at checkpoints (what keeps the
// store whole through a power loss), so the setting of the store's own connection is read back.
TEST_F(PreferencesTest, WritesCommitThroughTheJournalWithNormalSync) {
    // Both passes use the same path. SQLite remembers WAL mode in the file, but the synchronous
    // setting belongs to a connection, so the second pass shows that it is applied again on
    // opening.
    for (const char* when : {"new", "reopened"}) {
        SCOPED_TRACE(when);
        Preferences p(file);
        p.SetInt("k", 1);
        const Preferences::CommitSetup setup = p.GetCommitSetup();
        EXPECT_EQ(setup.journalMode, "wal");
        EXPECT_EQ(setup.synchronous, 1) << "synchronous=NORMAL";
    }
}

TEST_F(PreferencesTest, WriterKilledMidStreamLosesNoAcknowledgedWrite) {
    for (int killAfter : {300, 800, 1500}) {
        SCOPED_TRACE("killed after " + std::to_string(killAfter) + " acknowledged writes");
        fs::path store = dir / ("killed-" + std::to_string(killAfter) + ".db");
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            // Opened after the fork, because an SQLite connection must not be carried into a child
            // process.
            Preferences p(store);
            for (int i = 0;; ++i) {
                WriteEntry(p, i);
                // "last" follows its entry and the acknowledgement follows both, so an index in
                // the pipe means that both Sets had returned.
                p.SetInt("last", i);
                // _exit leaves without running the exit handlers and test teardown inherited from
                // the parent.
                if (write(fds[1], &i, sizeof i) != sizeof i) _exit(3);
            }
        }
        // End of file arrives only when no write end is open. Keeping this copy would leave the
        // read loop waiting forever after the child's death.
        close(fds[1]);
        int acked = -1, index = 0;
        bool killed = false;
        // Acknowledgements already in the pipe when the kill lands still count.
        while (ReadInt(fds[0], index)) {
            ASSERT_EQ(index, acked + 1);
            acked = index;
            // Indexes start at 0, so acked + 1 is the number of acknowledgements: for 300 the kill
            // is sent on index 299. The flag keeps it from being sent again while the pipe drains.
            if (!killed && acked + 1 >= killAfter) {
                kill(child, SIGKILL);
                killed = true;
            }
        }
        close(fds[0]);
        int status = 0;
        // Waiting for the child ensures that it is gone, and its locks with it, before the store
        // is examined.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // Distinguishes the intended kill from a writer that crashed or left through _exit(3),
        // which would prove nothing about durability.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "writer ended early, status " << status;
        ASSERT_GE(acked + 1, killAfter);

        EXPECT_EQ(IntegrityCheck(store), "ok");
        LogCapture log;
        Preferences p(store);
        EXPECT_TRUE(log.Lines().empty());
        int lost = 0;
        for (int i = 0; i <= acked; ++i) {
            std::string key = EntryKey(i);
            bool ok = false;
            switch (i % 3) {
                // The default is one more than the expected value, so a missing key cannot pass
                // for a stored one.
                case 0: ok = p.GetInt(key, EntryInt(i) + 1) == EntryInt(i); break;
                // The kind is checked first because GetFloat returns 0.f for a missing key; the
                // bits are compared because some entries are NaNs.
                case 1: ok = p.KindOf(key) == Kind::Float && Bits(p.GetFloat(key)) == Bits(EntryFloat(i)); break;
                // Needs no special default: a missing key gives an empty string, and the expected
                // text starts with "lap ".
                default: ok = p.GetString(key) == EntryString(i); break;
            }
            // Every loss is counted, but only the first five are reported one by one, to keep a
            // broad failure readable.
            if (!ok && ++lost <= 5) ADD_FAILURE() << "acknowledged write " << key << " is missing or wrong";
        }
        EXPECT_EQ(lost, 0);
        // The killed writer may have stored one more write than it managed to acknowledge, never fewer.
        int last = p.GetInt("last", -1);
        // With 299 as the final acknowledgement, "last" may be 299, or 300 if the kill fell
        // between storing 300 and reporting it.
        EXPECT_TRUE(last == acked || last == acked + 1) << "last " << last << ", acknowledged " << acked;
    }
}

}  // namespace
