// End-to-end runs of the launch with the build configuration given on the command line: `velora --headless
// --build-info FILE` and `--mini-game-info FILE`.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "VeloraRun.h"

namespace fs = std::filesystem;
using nlohmann::json;
using namespace e2e;

namespace {

const std::string kFixtures = std::string(VELORA_FIXTURES_DIR) + "/launch/";

// Runs the game on the source tree's folders with the data folder and trace file of dir.
RunResult RunLaunch(std::vector<std::string> args, const TempDir& dir) {
    args.insert(args.begin(), {"--headless", "--data-dir", (dir / "data").string(), "--trace", (dir / "trace.jsonl").string()});
    return RunVelora(args, dir);
}

std::string Dump(const std::vector<json>& lines) {
    std::string text;
    for (auto& l : lines) text += l.dump() + "\n";
    return text;
}

std::vector<const json*> OfType(const std::vector<json>& trace, const char* type) {
    std::vector<const json*> lines;
    for (auto& line : trace)
        if (line.is_object() && line.value("type", "") == type) lines.push_back(&line);
    return lines;
}

std::vector<std::string> Procedures(const std::vector<json>& trace) {
    std::vector<std::string> names;
    for (const json* line : OfType(trace, "procedure")) names.push_back(line->value("name", ""));
    return names;
}

bool Has(const std::string& text, const std::string& fragment) { return text.find(fragment) != std::string::npos; }

// A text that does not fit stops the start-up in the frame that reads it: its error is the run's last word,
// then the run quits as an error with exit code 1.
TEST(LaunchRunTest, ABuildInfoThatDoesNotFitEndsTheRunWithExitCode1) {
    TempDir dir;
    const std::string file = kFixtures + "BuildInfo-WrongType.json";
    RunResult run = RunLaunch({"--seconds", "2", "--build-info", file}, dir);
    ASSERT_EQ(run.Code(), 1) << run.Describe();

    const std::vector<json> trace = ReadTrace(dir / "trace.jsonl");
    EXPECT_EQ(Procedures(trace), std::vector<std::string>{"VeloraGame.ProcedureLaunch"}) << Dump(trace);
    const std::vector<const json*> logs = OfType(trace, "log");
    ASSERT_FALSE(logs.empty()) << Dump(trace);
    const json& last = *logs.back();
    EXPECT_EQ(last.value("level", ""), "error") << last.dump();
    const std::string text = last.value("text", "");
    EXPECT_TRUE(Has(text, "Start-up stopped: BuildInfo is not available (")) << text;
    EXPECT_TRUE(Has(text, file)) << text;
    EXPECT_TRUE(Has(text, "\"HeartbeatCdTime\"")) << text;
    EXPECT_TRUE(Has(run.err, "Start-up stopped")) << run.err;

    const std::vector<const json*> quits = OfType(trace, "quit");
    ASSERT_EQ(quits.size(), 1u) << Dump(trace);
    EXPECT_EQ(quits[0]->value("kind", ""), "error");
    EXPECT_EQ((*quits[0])["frame"], last["frame"]) << "ran on after the error";
}

TEST(LaunchRunTest, AnotherBuildInfoThatFitsRunsTheLaunch) {
    TempDir dir;
    RunResult run = RunLaunch({"--seconds", "1", "--build-info", kFixtures + "BuildInfo-OtherCompany.json"}, dir);
    ASSERT_EQ(run.Code(), 0) << run.Describe();
    const std::vector<json> trace = ReadTrace(dir / "trace.jsonl");
    // On to the first-start consent, which nobody gives in this run.
    EXPECT_EQ(Procedures(trace), (std::vector<std::string>{"VeloraGame.ProcedureLaunch", "VeloraGame.ProcedureInitResources",
                                                           "VeloraGame.ProcedurePreloadLaunchRes",
                                                           "VeloraGame.ProcedurePrivacy"}))
        << Dump(trace);
    for (const json* line : OfType(trace, "log")) EXPECT_NE(line->value("level", ""), "error") << line->dump();
    const std::vector<const json*> quits = OfType(trace, "quit");
    ASSERT_EQ(quits.size(), 1u) << Dump(trace);
    EXPECT_EQ(quits[0]->value("kind", ""), "seconds");
}

// A file that cannot be read is a bad command line: exit code 2 before anything runs, naming the flag and the file.
TEST(LaunchRunTest, AFileThatCannotBeReadIsRefused) {
    struct Case {
        const char* flag;
        const char* file;  // under the run's folder; "" is the folder itself
        const char* why;
    };
    for (const Case& c : {Case{"--build-info", "missing.json", "cannot be read"},
                          Case{"--build-info", "", "directory"},
                          Case{"--mini-game-info", "nowhere/MiniGameInfo.json", "cannot be read"},
                          Case{"--mini-game-info", "", "directory"}}) {
        SCOPED_TRACE(std::string(c.flag) + " " + c.file);
        TempDir dir;
        const std::string file = *c.file ? (dir / c.file).string() : dir.String();
        RunResult run = RunLaunch({"--frames", "5", c.flag, file}, dir);
        EXPECT_EQ(run.Code(), 2) << run.Describe();
        EXPECT_TRUE(Has(run.err, std::string(c.flag) + " " + file + ": ")) << run.err;
        EXPECT_TRUE(Has(run.err, c.why)) << run.err;
        EXPECT_TRUE(Procedures(ReadTrace(dir / "trace.jsonl")).empty());
    }
}

}  // namespace
