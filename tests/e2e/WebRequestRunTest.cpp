// The game binary against the developer server: scripted requests through the launch scene's queue come back as
// "web" trace lines and events, --web-timeout replaces the scene's time-out, --realtime paces a headless run to the
// wall clock, and a run that ends while twenty requests hang ends at once.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "e2e/VeloraRun.h"
#include "support/DevServerProcess.h"

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

// Builds one script line. The nested lists turn into an object with an array in it: at 0.1 with
// URL u the line is {"at":0.1,"call":["framework.WebRequestComponent","Get","u"]}, newline
// included, so lines can simply be joined.
std::string GetLine(double at, const std::string& url) {
    return json{{"at", at}, {"call", {"framework.WebRequestComponent", "Get", url}}}.dump() + "\n";
}

// Expects a "type" member on every line, because the const [] does not allow for a missing key.
// The lines are copied, so the result does not depend on the trace.
std::vector<json> OfType(const std::vector<json>& trace, const std::string& type) {
    std::vector<json> out;
    for (auto& line : trace)
        if (line["type"] == type) out.push_back(line);
    return out;
}

TEST(WebRequestRun, ScriptedRequestsComeBackAsWebTraceLinesAndEvents) {
    devtest::DevServerProcess server({"--fault", "/custom/infoEn=hang"});
    TempDir dir;
    // Both requests start at 0.1 s. The hanging one runs out at about 0.5 s, well inside the 1.5
    // seconds of play, so its failure still reaches the trace.
    WriteFile(dir / "script.jsonl", GetLine(0.1, server.Url("region")) + GetLine(0.1, server.Url("custom/infoEn?info=0")));
    const auto start = Clock::now();
    RunResult run = RunVelora({"--headless", "--realtime", "--seconds", "1.5", "--web-timeout", "0.4", "--data-dir",
                               (dir / "data").string(), "--script", (dir / "script.jsonl").string(), "--trace",
                               (dir / "trace.jsonl").string()},
                              dir);
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    ASSERT_EQ(run.Code(), 0) << run.Describe();
    EXPECT_GE(wall, 1.4) << "--realtime paces the run to the wall clock";

    const auto trace = ReadTrace(dir / "trace.jsonl");
    const auto web = OfType(trace, "web");
    ASSERT_EQ(web.size(), 2u);
    // The two answers may be traced in either order, so they are told apart by URL and not by
    // position.
    const json& region = web[0]["url"] == server.Url("region") ? web[0] : web[1];
    const json& beat = web[0]["url"] == server.Url("region") ? web[1] : web[0];
    EXPECT_EQ(region["method"], "GET");
    EXPECT_EQ(region["outcome"], "success");
    EXPECT_EQ(region["status"], 200);
    EXPECT_EQ(beat["outcome"], "failure");
    // No answer ever arrived, so there is no HTTP status to report.
    EXPECT_EQ(beat["status"], 0);
    EXPECT_EQ(beat["reason"], "timed out after 0.4 s (the queue's time-out)");
    // Accepts 100 to 700 ms, which leaves room for frame timing and a busy machine.
    EXPECT_NEAR(beat["ms"].get<double>(), 400, 300);

    // The events are counted apart from the "web" lines, so each outcome has to show up in both
    // places.
    int successes = 0, failures = 0;
    for (auto& e : OfType(trace, "event")) {
        if (e["class"] == "WebRequestSuccessEventArgs") {
            ++successes;
            EXPECT_EQ(e["fields"]["StatusCode"], 200);
        }
        if (e["class"] == "WebRequestFailureEventArgs") ++failures;
    }
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(failures, 1);
}

TEST(WebRequestRun, ARunThatEndsWhileTwentyRequestsHangEndsAtOnce) {
    devtest::DevServerProcess server({"--fault", "/custom/infoEn=hang"});
    TempDir dir;
    std::string script;
    // No --web-timeout is given here, so the requests are still open when the run's one second is
    // over.
    for (int i = 0; i < 20; ++i) script += GetLine(0.05, server.Url("custom/infoEn?info=0"));
    WriteFile(dir / "script.jsonl", script);
    const auto start = Clock::now();
    RunResult run = RunVelora({"--headless", "--realtime", "--seconds", "1", "--data-dir", (dir / "data").string(),
                               "--script", (dir / "script.jsonl").string()},
                              dir);
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    ASSERT_EQ(run.Code(), 0) << run.Describe();
    // Shows that most of the requests really were open at the server; otherwise a quick end would
    // prove nothing.
    EXPECT_GE(server.RequestsTo("/custom/infoEn").size(), 16u) << "the requests were hanging at the server";
    // A second of play, the start-up, and well under a second to end (the queue's time-out is 10 s).
    EXPECT_LT(wall, 3.5);
}

TEST(WebRequestRun, RealtimeGoesWithHeadlessOnly) {
    TempDir dir;
    // No server is needed, because the arguments themselves are refused: exit code 2, with the
    // option named on standard error.
    RunResult run = RunVelora({"--realtime", "--frames", "1"}, dir);
    EXPECT_EQ(run.Code(), 2) << run.Describe();
    EXPECT_NE(run.err.find("--realtime"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace e2e
