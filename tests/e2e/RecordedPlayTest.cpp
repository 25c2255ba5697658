// Records of what the game did, made with an earlier build (tests/fixtures/replays): the autopilot's summary
// lines of whole races, the traces of autopilot races (every coin, record and time scale change on its frame), of
// a scripted race with a pause, a crash and two retries, and of the launch chain, and screenshots — among them
// races after the car was wrecked 31,000 (difficulty 2) and 67,000 (difficulty 1) units in. How the engine finds
// objects, keeps its update lists, parks what is far behind and queues events may change; none of these may.
//
// The finish's ad log line names one of two ads at random (the race's generator is seeded from the system), so
// traces are compared with that one text left out.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "VeloraRun.h"
#include "WindowRun.h"

using namespace e2e;

namespace {

const fs::path kRecords = fs::path(VELORA_FIXTURES_DIR) / "replays";

// The newline that ends the text adds no empty line: "a\nb\n" gives two lines, and an empty text
// gives none.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The trace's lines as they must stay, the random ad's name aside.
std::vector<std::string> Comparable(const std::string& trace) {
    // The "re" delimiter is needed because the pattern itself contains )" and would end a plain
    // raw string there.
    static const std::regex ad(R"re("text":"(Admob|LumoVideo)")re");
    std::vector<std::string> lines;
    // Only a text that is exactly one of the two names is replaced; a longer text that contains
    // one stays as it is. The record and the new trace both pass through here, so either name
    // compares equal to the other.
    for (const std::string& line : Lines(trace)) lines.push_back(std::regex_replace(line, ad, R"re("text":"(ad)")re"));
    return lines;
}

// ---- summary lines ------------------------------------------------------------------------------------------

struct SummaryCase {
    std::string scene;
    std::vector<std::string> prefs;  // KEY=VALUE, as --pref-int takes them
    // The run's whole standard output, without its final newline.
    std::string expected;
};

// Reads lines such as "Level1 LevelID=0 | autopilot: ...": the scene, its preferences, then the
// expected output after the bar. GoogleTest calls this while registering the tests, before any
// test body runs, so each line in the file becomes a test of its own.
std::vector<SummaryCase> SummaryCases() {
    std::vector<SummaryCase> cases;
    for (const std::string& line : Lines(ReadFile(kRecords / "autopilot-summaries.txt"))) {
        // Blank lines and # comments are no cases. The empty check comes first, so line[0] is read
        // only when there is a character.
        if (line.empty() || line[0] == '#') continue;
        const size_t bar = line.find(" | ");
        SummaryCase c;
        std::istringstream spec(line.substr(0, bar));
        spec >> c.scene;
        // Words are split at white space, so a preference cannot contain a space.
        for (std::string pref; spec >> pref;) c.prefs.push_back(pref);
        // 3 is the length of " | ". In "Level1 LevelID=0 | autopilot" the bar's text starts at 16,
        // so the expected output starts at 19. Every case line needs this separator.
        c.expected = line.substr(bar + 3);
        cases.push_back(c);
    }
    return cases;
}

// GoogleTest finds PrintTo through the namespace of its argument, so it must stay in the same
// namespace as the struct. Failure messages then show the case in readable form.
void PrintTo(const SummaryCase& c, std::ostream* os) { *os << c.scene << " " << ::testing::PrintToString(c.prefs); }

// Test names may hold only letters, digits and underscores, and must differ within the suite.
// Level1 with "Difficulty=2" becomes "Level1_Difficulty_2".
std::string Name(const SummaryCase& c) {
    std::string name = c.scene;
    for (const std::string& p : c.prefs) name += "_" + p;
    // The cast matters: isalnum has undefined behaviour for negative values, which a plain char
    // can hold.
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
}

class AutopilotSummaryTest : public ::testing::TestWithParam<SummaryCase> {};

TEST_P(AutopilotSummaryTest, TheRaceEndsAsRecorded) {
    const SummaryCase& c = GetParam();
    TempDir dir;
    // Each case gets a new data folder, so coins and records of one race cannot reach the next. No
    // time limit is given here.
    std::vector<std::string> args{"--headless", "--scene", c.scene, "--autopilot", "--data-dir", (dir / "data").string()};
    for (const std::string& p : c.prefs) {
        args.push_back("--pref-int");
        args.push_back(p);
    }
    RunResult run = RunVelora(args, dir);
    ASSERT_EQ(run.Code(), 0) << run.Describe();
    // Compares the complete standard output, so one additional printed line fails the case too.
    EXPECT_EQ(run.out, c.expected + "\n");
}

INSTANTIATE_TEST_SUITE_P(Recorded, AutopilotSummaryTest, ::testing::ValuesIn(SummaryCases()),
                         [](const auto& info) { return Name(info.param); });

// ---- traces -------------------------------------------------------------------------------------------------

struct TraceCase {
    // A file name under kRecords; the test's name is made from it too.
    const char* record;
    std::vector<std::string> args;  // "{script}" stands for the recorded input script
};

void PrintTo(const TraceCase& c, std::ostream* os) { *os << c.record; }

class RecordedTraceTest : public ::testing::TestWithParam<TraceCase> {};

TEST_P(RecordedTraceTest, TheTraceIsAsRecorded) {
    const TraceCase& c = GetParam();
    TempDir dir;
    const fs::path trace = dir / "trace.jsonl";
    std::vector<std::string> args{"--headless", "--data-dir", (dir / "data").string(), "--trace", trace.string()};
    // The placeholder is replaced only when it is the whole argument.
    for (const std::string& a : c.args) args.push_back(a == "{script}" ? (kRecords / "scripted-race.script.jsonl").string() : a);
    RunResult run = RunVelora(args, dir);
    ASSERT_EQ(run.Code(), 0) << run.Describe();
    const std::vector<std::string> expected = Comparable(ReadFile(kRecords / c.record));
    const std::vector<std::string> actual = Comparable(ReadFile(trace));
    // If the record and the trace both came out empty, the loop below would compare nothing and
    // pass.
    ASSERT_FALSE(expected.empty()) << c.record;
    for (size_t i = 0; i < std::max(expected.size(), actual.size()); ++i) {
        ASSERT_LT(i, actual.size()) << c.record << ": the trace ends early; line " << i + 1 << " was " << expected[i];
        ASSERT_LT(i, expected.size()) << c.record << ": the trace goes on past the record with " << actual[i];
        ASSERT_EQ(actual[i], expected[i]) << c.record << " line " << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Recorded, RecordedTraceTest,
    ::testing::Values(
        TraceCase{"autopilot-Level1-difficulty2.trace.jsonl",
                  {"--scene", "Level1", "--autopilot", "--pref-int", "LevelID=0", "--pref-int", "Difficulty=2"}},
        TraceCase{"autopilot-Level1-difficulty3.trace.jsonl",
                  {"--scene", "Level1", "--autopilot", "--pref-int", "LevelID=0", "--pref-int", "Difficulty=3"}},
        TraceCase{"autopilot-Level2-difficulty3.trace.jsonl",
                  {"--scene", "Level2", "--autopilot", "--pref-int", "LevelID=1", "--pref-int", "Difficulty=3"}},
        TraceCase{"scripted-Level1-difficulty1.trace.jsonl",
                  {"--scene", "Level1", "--pref-int", "Difficulty=1", "--script", "{script}"}},
        TraceCase{"scripted-Level1-difficulty3.trace.jsonl",
                  {"--scene", "Level1", "--pref-int", "Difficulty=3", "--script", "{script}"}},
        TraceCase{"launch-30s.trace.jsonl", {"--seconds", "30"}}),
    [](const auto& info) {
        // Two stems, because the records have two extensions: "launch-30s.trace.jsonl" becomes
        // "launch-30s.trace", then "launch-30s", and the loop turns that into "launch_30s".
        std::string name = fs::path(info.param.record).stem().stem().string();
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

// ---- screenshots --------------------------------------------------------------------------------------------

struct ScreenshotCase {
    const char* record;
    std::vector<std::string> args;
};

void PrintTo(const ScreenshotCase& c, std::ostream* os) { *os << c.record; }

class RecordedScreenshotTest : public ::testing::TestWithParam<ScreenshotCase> {
protected:
    // Skipping in SetUp keeps the test body from running, so a machine without a virtual display
    // reports skipped tests instead of failures.
    void SetUp() override {
        if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed: screenshots need a virtual display (apt-get install xvfb xauth)";
    }
};

TEST_P(RecordedScreenshotTest, EveryPixelIsAsRecorded) {
    const ScreenshotCase& c = GetParam();
    TempDir dir;
    const fs::path png = dir / "shot.png";
    // A copy, because the parameter is const and the placeholder is replaced in place.
    std::vector<std::string> args = c.args;
    for (std::string& a : args)
        if (a == "{script}") a = (kRecords / "scripted-race.script.jsonl").string();
    args.push_back("--screenshot");
    args.push_back(png.string());
    RunResult run = RunWindowed(args, dir, fs::path(VELORA_SOURCE_DIR) / "assets");
    ASSERT_EQ(run.Code(), 0) << run.Describe();
    const Image expected = ReadPng(kRecords / c.record), actual = ReadPng(png);
    // An empty expected image would leave the loops without a pixel to compare, and the test would
    // pass.
    ASSERT_GT(expected.width, 0) << c.record;
    // The sizes must agree before the loops, which read both images at the expected image's
    // coordinates.
    ASSERT_EQ(actual.width, expected.width);
    ASSERT_EQ(actual.height, expected.height);
    // The differences are counted and reported once at the end; a check for each pixel could flood
    // the log.
    int differing = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < expected.height; ++y)
        for (int x = 0; x < expected.width; ++x) {
            const Rgb a = actual.At(x, y), e = expected.At(x, y);
            if (a.r == e.r && a.g == e.g && a.b == e.b) continue;
            // The counter is compared before it goes up, so only the first difference stores its
            // position. Rows are scanned from y = 0, left to right, so that is the lowest y and
            // the lowest x within it.
            if (differing++ == 0) firstX = x, firstY = y;
        }
    EXPECT_EQ(differing, 0) << c.record << ": the first differing pixel is at " << firstX << ", " << firstY;
}

// The --at value must stay the moment the record was taken, since a moving scene differs from
// frame to frame. The record named 1378s is taken at 1378.5.
INSTANTIATE_TEST_SUITE_P(
    Recorded, RecordedScreenshotTest,
    ::testing::Values(
        ScreenshotCase{"Level1-8s.png", {"--scene", "Level1", "--at", "8"}},
        ScreenshotCase{"scripted-Level1-difficulty1-22s.png",
                       {"--scene", "Level1", "--pref-int", "Difficulty=1", "--script", "{script}", "--at", "22"}},
        ScreenshotCase{"autopilot-Level1-difficulty2-559s.png",
                       {"--scene", "Level1", "--autopilot", "--pref-int", "Difficulty=2", "--at", "559"}},
        ScreenshotCase{"autopilot-Level1-difficulty1-1378s.png",
                       {"--scene", "Level1", "--autopilot", "--pref-int", "Difficulty=1", "--at", "1378.5"}}),
    [](const auto& info) {
        // One stem is enough here, as these records end in .png alone: "Level1-8s.png" becomes
        // "Level1_8s".
        std::string name = fs::path(info.param.record).stem().string();
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

}  // namespace
