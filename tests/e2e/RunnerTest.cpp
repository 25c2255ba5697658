// End-to-end runs of the real `velora --headless` binary: an input script, its trace, the preferences it writes,
// the frame and time limits and the answers to bad input.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "VeloraRun.h"
#include "engine/Preferences.h"

namespace fs = std::filesystem;
using nlohmann::json;
using namespace e2e;

namespace {

// Whether line has every member of pattern with the same value; a string pattern value of the form "~text"
// asks for a string that contains text.
bool Matches(const json& line, const json& pattern) {
    // Only the pattern's members are looked at, so further members of the line do not matter, and
    // an empty pattern matches any line.
    for (auto& [key, want] : pattern.items()) {
        // The presence check has to come before the lookup: operator[] on a const json object must
        // not be given a missing key.
        if (!line.contains(key)) return false;
        const json& have = line[key];
        // rfind with position 0 is a starts-with test. "~NoSuchMethod" thus accepts any string
        // holding "NoSuchMethod", while a value that is not a string counts as a mismatch instead
        // of making get throw. Numbers go through the plain comparison, where json treats 2 and
        // 2.0 as equal.
        if (want.is_string() && want.get<std::string>().rfind("~", 0) == 0) {
            if (!have.is_string() || have.get<std::string>().find(want.get<std::string>().substr(1)) == std::string::npos)
                return false;
        } else if (have != want) {
            return false;
        }
    }
    return true;
}

// One compact JSON object per line, used as the text of failure messages.
std::string Dump(const std::vector<json>& lines) {
    std::string text;
    for (auto& l : lines) text += l.dump() + "\n";
    return text;
}

// Every line carries the time, the frame and its type.
void ExpectWellFormed(const std::vector<json>& trace) {
    for (auto& line : trace) {
        // The order within the condition matters: each contains guards the const lookup after it.
        // A bad line is reported with its text and the loop goes on to the next.
        EXPECT_TRUE(line.is_object() && line.contains("t") && line["t"].is_number() && line.contains("frame") &&
                    line["frame"].is_number_integer() && line.contains("type") && line["type"].is_string())
            << line.dump();
    }
}

// Returns the first quit line, or nullptr if there is none. The pointer leads into the vector
// passed in, so that vector must outlive it; a temporary would leave it dangling.
const json* FindQuit(const std::vector<json>& trace) {
    for (auto& line : trace)
        if (line.value("type", "") == "quit") return &line;
    return nullptr;
}

TEST(RunnerTest, ScriptedSessionLeavesItsTrace) {
    TempDir dir;
    // The quit at 1.0 stands before the call at 0.5, yet the call is expected to run, so actions
    // go by their time and not by their place in the file. The empty line must be skipped without
    // an error. No frame or time limit is passed, so the script's quit is what ends the run.
    WriteFile(dir / "play.jsonl",
              "{\"at\": 0.1, \"key\": \"Space\", \"down\": true}\n"
              "{\"at\": 0.2, \"key\": \"Space\", \"down\": false}\n"
              "\n"
              "{\"at\": 0.3, \"message\": [\"Corvane\", \"NoSuchMethod\", \"hello\"]}\n"
              "{\"at\": 1.0, \"quit\": true}\n"
              "{\"at\": 0.5, \"call\": [\"framework.BaseComponent\", \"SetGameSpeed\", 2]}\n");
    RunResult run = RunVelora({"--headless", "--data-dir", (dir / "data").string(), "--script", (dir / "play.jsonl").string(),
                               "--trace", (dir / "trace.jsonl").string()},
                              dir);
    ASSERT_TRUE(run.Exited() && run.Code() == 0) << run.Describe();

    const std::vector<json> trace = ReadTrace(dir / "trace.jsonl");
    ExpectWellFormed(trace);
    // In this order, with anything else in between; the script's actions land on the frame their time reaches.
    const std::vector<json> expected{
        {{"type", "scene"}, {"name", "Launch"}, {"op", "load"}},
        {{"type", "scene"}, {"name", "Launch"}, {"op", "loaded"}},
        {{"type", "log"}, {"level", "warning"}, {"text", "~NoSuchMethod"}, {"frame", 18}},
        {{"type", "timescale"}, {"value", 2.0}, {"frame", 30}},
        {{"type", "quit"}, {"kind", "script"}, {"t", 1.0}, {"frame", 60}},
    };
    // One pass that looks for the expected entries as a subsequence. next moves on only when the
    // current entry matches, so an entry that turns up before its predecessor is not counted. The
    // frames follow from 60 frames a second: 0.3 s is frame 18, 0.5 s is frame 30, 1.0 s is frame
    // 60.
    size_t next = 0;
    for (auto& line : trace)
        if (next < expected.size() && Matches(line, expected[next])) ++next;
    EXPECT_EQ(next, expected.size()) << "missing " << (next < expected.size() ? expected[next].dump() : "") << " in\n"
                                     << Dump(trace);
    for (auto& line : trace) {
        EXPECT_LE(line.value("frame", 0), 60) << "ran on after quitting: " << line.dump();
        EXPECT_NE(line.value("level", ""), "error") << line.dump();
    }
    // The pass above would accept a second quit line as something in between, so the count is
    // checked separately.
    EXPECT_EQ(std::count_if(trace.begin(), trace.end(), [](const json& l) { return l.value("type", "") == "quit"; }), 1);
}

TEST(RunnerTest, PreferencesFromTheCommandLineLastIntoTheNextRun) {
    TempDir dir;
    const std::string data = (dir / "data").string();
    // The values are edge cases: 1e-40 is below the smallest normal float and exists only as a
    // subnormal, and the name contains an equals sign itself, so the entry has to be split at its
    // first one.
    RunResult first = RunVelora({"--headless", "--data-dir", data, "--frames", "1", "--pref-int", "Progress.Best=42",
                                 "--pref-float", "Setting.MusicVolume=0.5", "--pref-float", "Setting.Tiny=1e-40",
                                 "--pref-string", "Player.Name=Ada = Lovelace", "--trace", (dir / "first.jsonl").string()},
                                dir);
    ASSERT_TRUE(first.Exited() && first.Code() == 0) << first.Describe();
    // The command line's entries are written before the first frame; the launch writes its own settings later.
    std::vector<json> sets;
    // The default of -1 keeps a line without a frame from passing as frame 0.
    for (auto& line : ReadTrace(dir / "first.jsonl"))
        if (line.value("type", "") == "prefs" && line.value("frame", -1) == 0) sets.push_back(line);
    // An assertion that ends the test, because the fixed indices below need all four entries. They
    // stand in the order of the command line.
    ASSERT_EQ(sets.size(), 4u) << Dump(sets);
    EXPECT_TRUE(Matches(sets[0], {{"op", "set"}, {"key", "Progress.Best"}, {"kind", "int"}, {"value", 42}}));
    EXPECT_TRUE(Matches(sets[1], {{"op", "set"}, {"key", "Setting.MusicVolume"}, {"kind", "float"}, {"value", 0.5}}));
    EXPECT_TRUE(Matches(sets[3], {{"op", "set"}, {"key", "Player.Name"}, {"kind", "string"}, {"value", "Ada = Lovelace"}}));

    // Same data folder, one key overwritten: the best value must turn from 42 into 7 while the
    // other three survive untouched.
    RunResult second = RunVelora({"--headless", "--data-dir", data, "--frames", "1", "--pref-int", "Progress.Best=7"}, dir);
    ASSERT_TRUE(second.Exited() && second.Code() == 0) << second.Describe();

    // The store is opened directly, after both processes have ended, so these checks see what
    // reached the disk and not what a trace claims.
    engine::Preferences prefs(fs::path(data) / "prefs.db");
    EXPECT_EQ(prefs.GetInt("Progress.Best"), 7);
    EXPECT_EQ(prefs.KindOf("Setting.MusicVolume"), engine::Preferences::Kind::Float);
    EXPECT_EQ(prefs.GetFloat("Setting.MusicVolume"), 0.5f);
    // Exact comparison on purpose: a subnormal flushed to zero on its way through the store would
    // fail here.
    EXPECT_EQ(prefs.GetFloat("Setting.Tiny"), 1e-40f);
    EXPECT_EQ(prefs.GetString("Player.Name"), "Ada = Lovelace");
}

TEST(RunnerTest, FrameAndTimeLimits) {
    struct Case {
        std::vector<std::string> args;
        // Frame number expected in the quit line, which is also the highest frame any trace line
        // may carry.
        int frames;
        const char* kind;
        // Game time expected at the quit: frames divided by the frame rate, which is 60 unless the
        // case passes --fps.
        double t;
    };
    // A time limit becomes a frame count by rounding up: 0.25 s at 30 frames a second is 7.5
    // frames, so the run quits at frame 8 with t at about 0.267, past the limit. A limit of zero
    // quits at frame 0.
    const std::vector<Case> cases{
        {{"--frames", "5"}, 5, "frames", 5 / 60.0},
        {{"--frames", "0"}, 0, "frames", 0},
        {{"--seconds", "0.5"}, 30, "seconds", 0.5},
        {{"--seconds", "0.5", "--fps", "30"}, 15, "seconds", 0.5},
        {{"--seconds", "2"}, 120, "seconds", 2},
        {{"--seconds", "2", "--fps", "30"}, 60, "seconds", 2},
        {{"--seconds", "0"}, 0, "seconds", 0},
        {{"--seconds", "0.25", "--fps", "30"}, 8, "seconds", 8 / 30.0},  // the first frame that reaches it
    };
    for (const Case& c : cases) {
        std::string label;
        for (auto& a : c.args) label += a + " ";
        SCOPED_TRACE(label);
        // A new folder for each case, so neither preferences nor a trace carry over from the one
        // before.
        TempDir dir;
        std::vector<std::string> args{"--headless", "--data-dir", (dir / "data").string(), "--trace", (dir / "trace.jsonl").string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        RunResult run = RunVelora(args, dir);
        ASSERT_TRUE(run.Exited() && run.Code() == 0) << run.Describe();
        const std::vector<json> trace = ReadTrace(dir / "trace.jsonl");
        ExpectWellFormed(trace);
        const json* quit = FindQuit(trace);
        // Needed before the dereferences below. As an ASSERT it leaves the whole test, so the
        // remaining cases are not run.
        ASSERT_NE(quit, nullptr) << Dump(trace);
        EXPECT_EQ((*quit)["kind"], c.kind);
        EXPECT_EQ((*quit)["frame"], c.frames);
        // A tolerance, since times such as 5/60 have no exact binary form.
        EXPECT_NEAR((*quit)["t"].get<double>(), c.t, 1e-6);
        for (auto& line : trace) EXPECT_LE(line["frame"].get<int>(), c.frames) << line.dump();
    }
}

// Bad options, files and script lines: a non-zero exit, never a signal, and a message that names the flag, or
// the file and line, and what was expected.
TEST(RunnerTest, BadInputIsRefusedWithAMessage) {
    struct Case {
        const char* what;
        std::vector<std::string> args;  // "{script}" stands for the script file of the case
        const char* script;             // nullptr: no script file is written
        // Fragments that must all appear in the error output, in any order.
        std::vector<std::string> message;
    };
    // The script cases also fix how lines are counted: from 1, with empty ones included. The
    // message with two strings follows an empty line and is therefore reported as script.jsonl:2.
    const std::vector<Case> cases{
        {"unknown flag", {"--bogus"}, nullptr, {"--bogus", "unknown option"}},
        {"missing value", {"--frames"}, nullptr, {"--frames", "expected a value"}},
        {"zero fps", {"--fps", "0"}, nullptr, {"--fps", "above 0", "'0'"}},
        {"negative frame count", {"--frames", "-1"}, nullptr, {"--frames", "whole number", "'-1'"}},
        {"int pref that is not a number", {"--pref-int", "K=abc"}, nullptr, {"--pref-int", "K", "integer", "'abc'"}},
        {"pref without a value", {"--pref-float", "K"}, nullptr, {"--pref-float", "KEY=VALUE"}},
        {"missing script file", {"--script", "{script}"}, nullptr, {"script.jsonl", "cannot be read"}},
        {"script line that is not JSON", {"--script", "{script}"}, "{\"at\": 0, \"key\": \"A\", \"down\": true}\nnot json\n",
         {"script.jsonl:2", "not valid JSON"}},
        {"script line without at", {"--script", "{script}"}, "{\"quit\": true}\n", {"script.jsonl:1", "\"at\""}},
        {"script line with two actions", {"--script", "{script}"}, "{\"at\": 1, \"quit\": true, \"key\": \"A\", \"down\": true}\n",
         {"script.jsonl:1", "exactly one action"}},
        {"message with two strings", {"--script", "{script}"}, "\n{\"at\": 1, \"message\": [\"Corvane\", \"OnLogin\"]}\n",
         {"script.jsonl:2", "\"message\"", "three strings"}},
        {"click without a path", {"--script", "{script}"}, "{\"at\": 1, \"click\": 3}\n", {"script.jsonl:1", "\"click\"", "path"}},
        {"wait without a path", {"--script", "{script}"}, "{\"at\": 1, \"wait\": \"\"}\n", {"script.jsonl:1", "\"wait\"", "path"}},
        {"scene that does not exist", {"--scene", "Nowhere"}, nullptr, {"--scene", "Nowhere", "build list"}},
        {"zero web time-out", {"--web-timeout", "0"}, nullptr, {"--web-timeout", "above 0", "'0'"}},
        {"web time-out that is no number", {"--web-timeout", "soon"}, nullptr, {"--web-timeout", "'soon'"}},
        {"unknown log level", {"--log-level", "verbose"}, nullptr, {"--log-level", "debug or info", "'verbose'"}},
        {"unknown platform", {"--platform", "ios"}, nullptr, {"--platform", "minigame:KIND", "'ios'"}},
        {"platform kind that is no mini-game", {"--platform", "minigame:Android"}, nullptr, {"--platform", "WeChatMiniGame", "'minigame:Android'"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const fs::path script = dir / "script.jsonl";
        // With a null script the path is still put into the arguments but no file exists there,
        // which is what the missing file case relies on.
        if (c.script) WriteFile(script, c.script);
        // The one second limit bounds a run that wrongly accepts its input: it would then end by
        // itself and fail the exit code check instead of running on.
        std::vector<std::string> args{"--headless", "--data-dir", (dir / "data").string(), "--seconds", "1"};
        // The placeholder is replaced only where it is the entire argument.
        for (auto& a : c.args) args.push_back(a == "{script}" ? script.string() : a);
        RunResult run = RunVelora(args, dir);
        ASSERT_TRUE(run.Exited()) << run.Describe();
        EXPECT_NE(run.Code(), 0);
        for (auto& fragment : c.message) EXPECT_NE(run.err.find(fragment), std::string::npos) << "no '" << fragment << "' in: " << run.err;
    }
}

}  // namespace
