// The game binary with the desktop mini-game platform against the developer server, paced to the wall clock: the
// switch sequence and the heartbeat as trace lines, and a run that survives its server being killed and started
// again: the tips form opens, its retry reaches the server once it is back, the form closes and the beat goes on.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "e2e/VeloraRun.h"
#include "support/DevServerProcess.h"

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

// The script both waits for this object and clicks it, so the two steps must name the same path.
const std::string kTryButton = "Corvane/UI Form Instances/UI Group - Default/NetworkTipsForm(Clone)/TipsBg/ButtonTry";

// One compact JSON value and its newline. dump() without an indent escapes line breaks inside
// strings, so joined results stay one script step per line.
std::string Line(const json& line) { return line.dump() + "\n"; }

// The shipped BuildInfo pointed at the server, with a heartbeat every second.
void WriteBuildInfo(const fs::path& file, const devtest::DevServerProcess& server) {
    // Starting from the shipped file keeps its other keys at their shipped values. The changed
    // copy goes to the given file, and the one in the source tree is left as it is.
    json build = json::parse(ReadFile(fs::path(VELORA_SOURCE_DIR) / "config/BuildInfo.json"));
    build["SwUrl"] = server.BaseUrl();
    build["HeartbeatVerifyURL"] = server.Url("custom/verify");
    build["HeartbeatCdTime"] = 1;
    WriteFile(file, build.dump());
}

// Copies the matching lines in trace order, so callers can compare sequences or pick the first or
// last match. The const operator[] cannot add a key, so each trace line must have a "type".
std::vector<json> OfType(const std::vector<json>& trace, const std::string& type) {
    std::vector<json> out;
    for (auto& line : trace)
        if (line["type"] == type) out.push_back(line);
    return out;
}

std::string Path(const json& webLine) {
    const std::string url = webLine["url"];
    const size_t slash = url.find('/', url.find("//") + 2);
    // The query is cut off: with '?' at 18 and the slash at 11, seven characters remain,
    // "/region". Without a query the rest of the URL is taken.
    return url.substr(slash, url.find('?') == std::string::npos ? std::string::npos : url.find('?') - slash);
}

TEST(HeartbeatRun, TheSwitchSequenceAndTheHeartbeatOnTheDesktopMiniGamePlatform) {
    devtest::DevServerProcess server;
    TempDir dir;
    WriteBuildInfo(dir / "BuildInfo.json", server);
    // The gap between 0.2 and 0.8 lets the switch sequence get its answers before the first beat,
    // which the ordered path list below relies on.
    WriteFile(dir / "script.jsonl", Line({{"at", 0.2}, {"call", {"VeloraGame.SwitchComponent", "InitFromBuiltinData"}}}) +
                                        Line({{"at", 0.8}, {"call", {"VeloraGame.HeartbeatComponent", "StartHeartbeat"}}}));
    // With a beat each second from 0.8, a run of 3.1 seconds has room for beats near 0.8, 1.8 and
    // 2.8 and ends before one near 3.8. A change to any of these times changes the three beats
    // expected below.
    RunResult run = RunVelora({"--headless", "--realtime", "--seconds", "3.1", "--platform", "minigame:OppoMiniGame",
                               "--build-info", (dir / "BuildInfo.json").string(), "--data-dir", (dir / "data").string(),
                               "--script", (dir / "script.jsonl").string(), "--trace", (dir / "trace.jsonl").string()},
                              dir);
    ASSERT_EQ(run.Code(), 0) << run.Describe();
    const auto trace = ReadTrace(dir / "trace.jsonl");
    std::vector<std::string> paths;
    for (const json& web : OfType(trace, "web")) {
        EXPECT_EQ(web["outcome"], "success") << web.dump();
        paths.push_back(Path(web));
    }
    // The whole list is compared, so an extra, missing or reordered request fails as well.
    EXPECT_EQ(paths, (std::vector<std::string>{"/dfs/id=velora-desktop", "/region", "/gameOpNormal", "/custom/infoEn",
                                               "/custom/infoEn", "/custom/infoEn"}));
    // Each login event overwrites the flag, so the last one decides; with no such event it stays
    // false.
    bool loggedIn = false;
    for (const json& e : OfType(trace, "event"))
        if (e["class"] == "LoginCompleteEventArgs") loggedIn = e["fields"]["Success"] == true;
    EXPECT_TRUE(loggedIn) << "the platform's login after the sequence";
    bool beating = false, recordLogged = false;
    // The heartbeat text must match a whole log line, while "rspJsonBody" counts anywhere inside
    // one.
    for (const json& l : OfType(trace, "log")) {
        beating = beating || l["text"] == "B，心跳有效.";
        recordLogged = recordLogged || l["text"].get<std::string>().find("rspJsonBody") != std::string::npos;
    }
    EXPECT_TRUE(beating);
    EXPECT_FALSE(recordLogged) << "a debug line, and this run has none";
    EXPECT_EQ(server.RequestsTo("/custom/infoEn").size(), 3u);
}

TEST(HeartbeatRun, TheGameSurvivesItsServerBeingKilledAndStartedAgain) {
    devtest::DevServerProcess server;
    TempDir dir;
    WriteBuildInfo(dir / "BuildInfo.json", server);
    // The switch and the heartbeat; when the tips form has come, Try a while later.
    WriteFile(dir / "script.jsonl", Line({{"at", 0.2}, {"call", {"VeloraGame.SwitchComponent", "InitFromBuiltinData"}}}) +
                                        Line({{"at", 0.8}, {"call", {"VeloraGame.HeartbeatComponent", "StartHeartbeat"}}}) +
                                        Line({{"at", 0}, {"wait", kTryButton}}) + Line({{"at", 2.0}, {"click", kTryButton}}));
    const fs::path traceFile = dir / "trace.jsonl";
    RunResult run;
    // RunVelora returns only when the game has ended, so it runs on its own thread while this one
    // kills and restarts the server. The thread writes run by reference, so run may be read only
    // after the join.
    std::thread game([&] {
        run = RunVelora({"--headless", "--realtime", "--seconds", "9", "--web-timeout", "0.5", "--platform", "minigame",
                         "--build-info", (dir / "BuildInfo.json").string(), "--data-dir", (dir / "data").string(), "--script",
                         (dir / "script.jsonl").string(), "--trace", traceFile.string()},
                        dir);
    });
    // Polls every 20 ms up to a wall-clock limit. The last call to done() also counts a condition
    // that came true during the final sleep; false means the time ran out.
    auto waitFor = [](const std::function<bool()>& done, double seconds) {
        const auto start = Clock::now();
        while (!done() && std::chrono::duration<double>(Clock::now() - start).count() < seconds)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return done();
    };
    // The game may still be writing the trace, and its last line may be incomplete, so this looks
    // for a piece of text instead of parsing JSON. It relies on "op" directly following "name" in
    // the line.
    auto formOpened = [&] { return ReadFile(traceFile).find(R"("name":"UI/UIForms/NetworkTipsForm","op":"open")") != std::string::npos; };
    // Two beats answered, then the server dies.
    const bool beating = waitFor([&] { return server.RequestsTo("/custom/infoEn").size() >= 2; }, 8);
    server.Kill();
    // Without the first beats there is no point in waiting for the form, so the && skips the
    // second wait.
    const bool opened = beating && waitFor(formOpened, 6);
    // The game still uses the address from its build info, so its retry depends on the server
    // coming back at that address.
    server.Restart();
    // The join comes before the ASSERTs: a failing ASSERT returns from the test, and destroying a
    // thread that is still joinable would end the whole test process.
    game.join();
    ASSERT_TRUE(beating) << "the heartbeat never reached the server";
    ASSERT_TRUE(opened) << "no tips form after the server was killed";
    ASSERT_EQ(run.Code(), 0) << run.Describe();

    const auto trace = ReadTrace(traceFile);
    // -1 means not seen yet. It also lets the check at each opening fail if the form opens a
    // second time.
    double openedAt = -1, closedAt = -1, lostAt = -1;
    for (const json& f : OfType(trace, "form")) {
        if (f["name"] != "UI/UIForms/NetworkTipsForm") continue;
        if (f["op"] == "open") {
            EXPECT_LT(openedAt, 0) << "one tips form";
            openedAt = f["t"];
        }
        if (f["op"] == "close") closedAt = f["t"];
    }
    for (const json& web : OfType(trace, "web"))
        if (lostAt < 0 && web["outcome"] == "failure") lostAt = web["t"];
    // Without this check a trace with no failure would leave lostAt at -1, and the next comparison
    // would pass for a form opened at any time.
    ASSERT_GE(lostAt, 0);
    EXPECT_GT(openedAt, lostAt);
    EXPECT_GT(closedAt, openedAt + 2) << "closed after the retry";
    // A valid event adds 1 and an invalid one 100, so a sum of 1 means one success and no failure;
    // one of each would give 101.
    int valid = 0;
    for (const json& e : OfType(trace, "event"))
        if (e["class"] == "HeartbeatValidEventArgs") valid += e["fields"]["Valid"] == true ? 1 : 100;
    EXPECT_EQ(valid, 1) << "the retry's success, once";
    // Beating again after the form: answered heartbeats after it closed.
    int after = 0;
    for (const json& web : OfType(trace, "web"))
        if (web["t"].get<double>() > closedAt && Path(web) == "/custom/infoEn" && web["outcome"] == "success") ++after;
    EXPECT_GE(after, 2);
    EXPECT_GE(server.RequestsTo("/custom/infoEn").size(), 3u) << "the restarted server's log: the retry and the beats after it";
}

}  // namespace
}  // namespace e2e
