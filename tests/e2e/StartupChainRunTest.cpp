// The start-up chain through the real binary, headless: a fresh data folder to the garage with consent given by
// a script line, a second run that skips the privacy form, consent that survives a kill right after agreeing,
// the chain on into an autopilot race (what scripts/play runs without a display), the mini-game route on the
// desktop mini-game platform against the developer server, and a start-up file that does not load ending the run
// with exit code 1.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "VeloraRun.h"
#include "support/DevServerProcess.h"

namespace fs = std::filesystem;
using nlohmann::json;
using namespace e2e;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

namespace {

const fs::path kScripts = fs::path(VELORA_SOURCE_DIR) / "scripts";

std::vector<std::string> Procedures(const std::vector<json>& trace) {
    std::vector<std::string> names;
    for (const json& line : trace)
        if (line.value("type", "") == "procedure") {
            const std::string name = line.value("name", "");
            names.push_back(name.substr(name.find('.') + 1));
        }
    return names;
}

std::vector<std::string> OpenedForms(const std::vector<json>& trace) {
    std::vector<std::string> names;
    for (const json& line : trace)
        if (line.value("type", "") == "form" && line.value("op", "") == "open") names.push_back(line.value("name", ""));
    return names;
}

const std::vector<std::string> kFirstStart{"ProcedureLaunch", "ProcedureInitResources", "ProcedurePreloadLaunchRes",
                                           "ProcedurePrivacy", "ProcedureLogin", "ProcedureSplash", "ProcedureHealth",
                                           "ProcedurePreload", "ProcedureChangeScene", "ProcedureMenu"};

// A run on dir's data folder with its trace in dir/NAME.jsonl.
RunResult RunChain(const TempDir& dir, const std::string& name, std::vector<std::string> args) {
    args.insert(args.begin(), {"--headless", "--data-dir", (dir / "data").string(), "--trace", (dir / (name + ".jsonl")).string()});
    return RunVelora(args, dir);
}

// The first start asks for consent (the script's click), the second does not; both end in the garage.
TEST(StartupChainRunTest, AFreshStartReachesTheGarageWithConsentAndTheNextStartSkipsTheForm) {
    TempDir dir;
    WriteFile(dir / "first.jsonl", ReadFile(kScripts / "consent.jsonl") + "{\"at\": 0.5, \"quit\": true}\n");
    RunResult first = RunChain(dir, "trace1", {"--script", (dir / "first.jsonl").string(), "--seconds", "30"});
    ASSERT_EQ(first.Code(), 0) << first.Describe();
    std::vector<json> trace = ReadTrace(dir / "trace1.jsonl");
    EXPECT_EQ(Procedures(trace), kFirstStart);
    EXPECT_THAT(OpenedForms(trace), ElementsAre("UI/UIForms/PrivacyForm", "UI/UIForms/SplashForm", "UI/UIForms/HealthForm"));
    bool stored = false, garage = false;
    for (const json& line : trace) {
        stored |= line.value("type", "") == "prefs" && line.value("key", "") == "Setting.PrivacyAgree" && line.value("value", 0) == 1;
        garage |= line.value("type", "") == "scene" && line.value("name", "") == "Garage" && line.value("op", "") == "loaded";
    }
    EXPECT_TRUE(stored);
    EXPECT_TRUE(garage);

    WriteFile(dir / "second.jsonl", "{\"at\": 0.0, \"wait\": \"Canvas/CarMenu/SelectButton\"}\n{\"at\": 0.5, \"quit\": true}\n");
    RunResult second = RunChain(dir, "trace2", {"--script", (dir / "second.jsonl").string(), "--seconds", "30"});
    ASSERT_EQ(second.Code(), 0) << second.Describe();
    trace = ReadTrace(dir / "trace2.jsonl");
    EXPECT_EQ(Procedures(trace), kFirstStart) << "the same way, with consent stored";
    EXPECT_THAT(OpenedForms(trace), ElementsAre("UI/UIForms/SplashForm", "UI/UIForms/HealthForm"));
    for (const json& line : trace)
        EXPECT_NE(line.value("method", ""), "PrivacyPolicy") << "the host is not asked either";
}

// Consent is stored at once: a game killed right after the click starts the next time without asking.
TEST(StartupChainRunTest, ConsentSurvivesAKillRightAfterAgreeing) {
    TempDir dir;
    const fs::path trace = dir / "trace.jsonl";
    std::vector<std::string> argv = support::EmulatedCommand(
        {VELORA_BINARY, "--headless", "--realtime", "--data-dir", (dir / "data").string(), "--trace", trace.string(),
         "--script", (kScripts / "consent.jsonl").string(), "--seconds", "60"});
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawnp(&pid, argv.front().c_str(), nullptr, nullptr, args.data(), environ), 0);
    // Killed in the frame the consent is written, or the next (within 20 s: an emulated run starts slowly).
    bool clicked = false;
    for (int i = 0; i < 4000 && !clicked; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        clicked = ReadFile(trace).find("\"Setting.PrivacyAgree\"") != std::string::npos;
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(clicked) << "the run never agreed";
    ASSERT_TRUE(WIFSIGNALED(status));

    RunResult again = RunChain(dir, "again", {"--seconds", "8"});
    ASSERT_EQ(again.Code(), 0) << again.Describe();
    const std::vector<json> lines = ReadTrace(dir / "again.jsonl");
    EXPECT_THAT(OpenedForms(lines), ElementsAre("UI/UIForms/SplashForm", "UI/UIForms/HealthForm"));
    EXPECT_EQ(Procedures(lines).back(), "ProcedureMenu");
}

// What scripts/play runs without a display: the start-up with consent by a script line, then the garage loop
// into an autopilot race and back.
TEST(StartupChainRunTest, TheStartUpGoesOnIntoAnAutopilotRace) {
    TempDir dir;
    WriteFile(dir / "play.jsonl", ReadFile(kScripts / "consent.jsonl") + ReadFile(kScripts / "garage-loop.jsonl"));
    RunResult run = RunChain(dir, "trace", {"--debug-keys", "--autopilot", "--script", (dir / "play.jsonl").string(),
                                            "--seconds", "600"});
    ASSERT_EQ(run.Code(), 0) << run.Describe();
    EXPECT_THAT(run.out, HasSubstr("autopilot: level 1 (Level2) difficulty 3 distance "));
    EXPECT_THAT(run.out, Not(HasSubstr("unfinished")));
    const std::vector<std::string> procedures = Procedures(ReadTrace(dir / "trace.jsonl"));
    EXPECT_EQ(procedures, kFirstStart) << "the menu procedure stays current through the race";
}

// The mini-game route through the binary: the switch fetched from the developer server in place of the login,
// then the garage, where the heartbeat beats every second; paced to the wall clock so that the answers keep up.
TEST(StartupChainRunTest, TheMiniGameRouteFetchesTheSwitchAndTheGarageBeats) {
    devtest::DevServerProcess server;
    TempDir dir;
    json build = json::parse(ReadFile(fs::path(VELORA_SOURCE_DIR) / "config/BuildInfo.json"));
    build["SwUrl"] = server.BaseUrl();
    build["HeartbeatVerifyURL"] = server.Url("custom/verify");
    build["HeartbeatCdTime"] = 1;
    build["HealthTime"] = 0.5;
    WriteFile(dir / "BuildInfo.json", build.dump());
    WriteFile(dir / "play.jsonl", ReadFile(kScripts / "consent.jsonl") + "{\"at\": 2.5, \"quit\": true}\n");
    RunResult run = RunChain(dir, "trace", {"--realtime", "--platform", "minigame", "--build-info", (dir / "BuildInfo.json").string(),
                                            "--script", (dir / "play.jsonl").string(), "--seconds", "30"});
    ASSERT_EQ(run.Code(), 0) << run.Describe();
    const std::vector<json> trace = ReadTrace(dir / "trace.jsonl");
    EXPECT_EQ(Procedures(trace), kFirstStart);
    EXPECT_THAT(OpenedForms(trace), ElementsAre("UI/UIForms/PrivacyForm", "UI/UIForms/SplashForm", "UI/UIForms/HealthForm"));
    std::vector<std::string> paths;
    for (const json& line : server.RequestLog()) paths.push_back(line.value("path", ""));
    ASSERT_GE(paths.size(), 5u) << testing::PrintToString(paths);
    EXPECT_EQ(std::vector<std::string>(paths.begin(), paths.begin() + 3),
              (std::vector<std::string>{"/dfs/id=velora-desktop", "/region", "/gameOpNormal"}));
    for (size_t i = 3; i < paths.size(); ++i) EXPECT_EQ(paths[i], "/custom/infoEn");
    std::vector<bool> logins;
    for (const json& line : trace)
        if (line.value("type", "") == "event" && line.value("class", "") == "LoginCompleteEventArgs")
            logins.push_back(line["fields"]["Success"].get<bool>());
    EXPECT_THAT(logins, ElementsAre(true)) << "the platform's login after the sequence";
}

// A start-up file that does not load: its error line, and the run ends with exit code 1 instead of waiting.
TEST(StartupChainRunTest, AStartUpFileThatDoesNotLoadEndsTheRunWithCode1) {
    TempDir dir;
    fs::copy(fs::path(VELORA_SOURCE_DIR) / "config", dir / "config", fs::copy_options::recursive);
    WriteFile(dir / "config/Configs/DefaultConfig.txt", "Scene.Menu is 1\n");
    RunResult run = RunVelora({"--headless", "--data-dir", (dir / "data").string(), "--trace", (dir / "trace.jsonl").string(),
                               "--pref-int", "Setting.PrivacyAgree=1", "--seconds", "30"},
                              dir, {"VELORA_CONFIG=" + (dir / "config").string()});
    ASSERT_EQ(run.Code(), 1) << run.Describe();
    EXPECT_THAT(run.err, HasSubstr("Start-up stopped: Configs/DefaultConfig could not be loaded"));
    const std::vector<json> trace = ReadTrace(dir / "trace.jsonl");
    EXPECT_EQ(Procedures(trace).back(), "ProcedurePreload");
    std::vector<std::string> quits;
    for (const json& line : trace)
        if (line.value("type", "") == "quit") quits.push_back(line.value("kind", ""));
    EXPECT_THAT(quits, ElementsAre("error"));
}

}  // namespace
