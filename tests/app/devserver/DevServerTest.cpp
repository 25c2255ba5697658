// velora-devserver as a real process on loopback: every exchange of the server interface, the default answers, a
// config file, the fault switches at start and at run time through the admin endpoint, the request log, and how
// it starts and stops.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/devserver/DevServerConfig.h"
#include "e2e/VeloraRun.h"
#include "online/Utf16Json.h"
#include "online/XORUtil.h"
#include "support/DevServerProcess.h"

using devtest::DevServerProcess;
using devtest::HttpRequest;
using nlohmann::json;
using VeloraGame::Utf16Json::Parse;
using Clock = std::chrono::steady_clock;

namespace {

// Starts a fresh server process in the DevServer tests, sends it requests over its port and
// compares status, body and timing with what the interface promises. Answers are parsed as an
// envelope first; the scrambled game record inside is opened by a helper that decrypts and parses
// it again. Fault tests follow one order: set a switch, send a request, then look at the answer or
// at the server's own log. Start-up refusals are checked by running the program to its end and
// reading its exit code and error output, while the last test calls the config reader directly,
// without a process.
double SecondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string, on
// which the callers' json::parse then throws, so a wrong path ends the test there.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The record inside a game-info answer, descrambled with the game's own key setting.
nlohmann::ordered_json Record(const std::string& answer) {
    // The data member is taken as raw UTF-16 units because scrambled text need not be well-formed
    // Unicode, and a detour through checked UTF-8 could lose units.
    const auto envelope = Parse(answer);
    const auto units = envelope.at("data").get<std::u16string>();
    // Decrypt returns an optional. A helper that returns a value cannot use ASSERT, so a failure
    // is only recorded here and the code carries on.
    const auto text = VeloraGame::XORUtil::Decrypt(units);
    EXPECT_TRUE(text);
    // The fallback text null parses to a JSON null, so a failed decryption is reported by the
    // check above and not by a parse error on missing text.
    return Parse(VeloraGame::Utf16Json::UnitsToText(text.value_or(u"null")));
}

TEST(DevServer, WithoutAConfigItAnswersEveryExchangeForTheShippedGame) {
    DevServerProcess server;
    // The id comes from the shipped config file, so the test follows a change of game id without
    // an edit.
    const std::string shippedId = json::parse(ReadFile(VELORA_SOURCE_DIR "/config/MiniGameInfo.json"))["GameId"];
    // An empty id would turn the request below into /dfs/id=, which the table further down expects
    // to be refused with 404.
    ASSERT_FALSE(shippedId.empty());

    const auto info = HttpRequest(server.Port(), "GET", "/dfs/id=" + shippedId);
    ASSERT_EQ(info.status, 200) << info.body;
    const auto envelope = Parse(info.body);
    EXPECT_EQ(envelope["code"], 0);
    EXPECT_TRUE(envelope["msg"].is_string());
    const auto record = Record(info.body);
    EXPECT_EQ(record["ok"], 1);
    EXPECT_NE(record["ivc"], 0);
    EXPECT_EQ(record["url"], server.Url("region")) << "the region service is this server";
    EXPECT_EQ(record["countries"], nlohmann::ordered_json::array({"中国"}));
    for (const char* key : {"vc", "ivc", "swa", "ps", "ok", "name", "channel", "url", "f_state", "l_country", "l_pro", "l_city",
                            "l_area", "l_ip", "areas", "countries", "h_ClickRate", "dvids", "dvidsO", "dvidsV", "dvidsH",
                            "crtao", "crtav", "crtah", "crtmo", "crtmv", "crtmh", "crtmt", "crtmw"})
        EXPECT_TRUE(record.contains(key)) << key;

    // The key paths of the record reach the region answer's fields.
    const auto region = HttpRequest(server.Port(), "GET", "/region");
    ASSERT_EQ(region.status, 200);
    const auto regionTree = Parse(region.body);
    // These record members hold paths into the region answer, not values. The part after the first
    // bar is looked up under data: a path written as data|city would lead to the member city.
    // Without a bar, find gives npos, adding 1 wraps to 0, and the whole text is used as the key.
    for (const char* path : {"l_country", "l_pro", "l_city", "l_area", "l_ip"}) {
        const std::string keys = record[path];
        const std::string last = keys.substr(keys.find('|') + 1);
        EXPECT_TRUE(regionTree["data"][last].is_string()) << path << " = " << keys;
    }

    struct Case {
        std::string method, target, body, contentType;
        int status;
    };
    // Each refused POST breaks one thing only: valid JSON sent as text/plain isolates the 415,
    // form text sent as application/json isolates the parse failure, and JSON without opCode
    // isolates the missing member. The charset row shows that a parameter after the media type is
    // accepted.
    const std::vector<Case> cases{
        {"POST", "/gameOpNormal", R"({"opCode":1,"data":{"id":"x","version":"1"}})", "application/json", 200},
        {"POST", "/gameOpNormal", R"({"opCode":1,"data":{}})", "application/json; charset=utf-8", 200},
        {"POST", "/gameOpNormal", R"({"opCode":1,"data":{}})", "text/plain", 415},
        {"POST", "/gameOpNormal", "opCode=1", "application/json", 400},
        {"POST", "/gameOpNormal", R"({"data":{}})", "application/json", 400},
        {"GET", "/gameOpNormal", "", "", 405},
        {"GET", "/custom/infoEn?info=0", "", "", 200},
        {"GET", "/custom/infoEn", "", "", 400},
        {"GET", "/custom/verify", "", "", 200},
        {"GET", "/dfs/id=someone-else", "", "", 404},
        {"GET", "/dfs/id=", "", "", 404},
        {"GET", "/nowhere", "", "", 404},
    };
    // Nothing in the loop stops at a failure, so one run reports all the rows that disagree.
    for (const Case& c : cases) {
        const auto a = HttpRequest(server.Port(), c.method, c.target, c.body, c.contentType);
        EXPECT_EQ(a.status, c.status) << c.method << " " << c.target << " " << c.contentType << ": " << a.body;
        const auto answer = Parse(a.body);
        // The body repeats the outcome: code is 0 for status 200 and otherwise equals the status,
        // so a 404 answer carries code 404.
        EXPECT_EQ(answer["code"], c.status == 200 ? 0 : c.status) << c.target;
        EXPECT_FALSE(answer.contains("data") && c.status != 200) << c.target;
    }
}

TEST(DevServer, AConfigFileGivesTheRecordsTheRegionAndTheSwitches) {
    e2e::TempDir dir;
    // In a raw string the surrogate escape stays six plain characters, so it is the server's JSON
    // reader that turns it into one unpaired UTF-16 unit. The {base} marks are filled in by the
    // server, which is why the file can be written before the port is known.
    const std::string config = R"({
      "games": {
        "alpha": {"ok": 1, "url": "{base}region", "name": "\ud800 lone", "countries": ["CN"]},
        "beta": {"ok": 0}
      },
      "gameTexts": {"text-only": "not a record {"},
      "gameAnswers": {"no-data": {"code": 0, "msg": "ok"}},
      "region": {"where": {"country": "CN", "province": "Zhejiang"}, "home": "{base}"},
      "faults": {"/custom/verify": "500", "/custom/infoEn": {"mode": "garbage", "bytes": 10}}
    })";
    e2e::WriteFile(dir / "config.json", config);
    // The file must be written before this line, since the server reads it while starting. The
    // directory is declared first and so outlives the process.
    DevServerProcess server({"--config", (dir / "config.json").string()});

    const auto alpha = Record(HttpRequest(server.Port(), "GET", "/dfs/id=alpha").body);
    EXPECT_EQ(alpha["url"], server.Url("region"));
    // Compared as UTF-16 units because an unpaired surrogate has no valid UTF-8 form to compare
    // with.
    EXPECT_EQ(VeloraGame::Utf16Json::TextToUnits(alpha["name"].get<std::string>()), std::u16string(u"\xD800 lone"))
        << "a lone surrogate survives scrambling";
    EXPECT_EQ(Record(HttpRequest(server.Port(), "GET", "/dfs/id=beta").body)["ok"], 0);
    // The shipped game's default record is replaced with the file's games.
    const std::string shippedId = json::parse(ReadFile(VELORA_SOURCE_DIR "/config/MiniGameInfo.json"))["GameId"];
    EXPECT_EQ(HttpRequest(server.Port(), "GET", "/dfs/id=" + shippedId).status, 404);

    // A gameTexts entry is scrambled as it stands, even when it is not JSON. Record() would fail
    // on its second parse, so the text is decrypted here and compared directly.
    const auto text = Parse(HttpRequest(server.Port(), "GET", "/dfs/id=text-only").body);
    EXPECT_EQ(VeloraGame::XORUtil::Decrypt(text["data"].get<std::u16string>()), std::u16string(u"not a record {"));
    // A gameAnswers entry replaces the whole answer, envelope included, so a reply without a data
    // member can be produced.
    EXPECT_EQ(Parse(HttpRequest(server.Port(), "GET", "/dfs/id=no-data").body), Parse(R"({"code":0,"msg":"ok"})"));

    const auto region = Parse(HttpRequest(server.Port(), "GET", "/region").body);
    EXPECT_EQ(region["where"]["province"], "Zhejiang");
    EXPECT_EQ(region["home"], server.BaseUrl());

    EXPECT_EQ(HttpRequest(server.Port(), "GET", "/custom/verify").status, 500);
    // The switch was given for the bare path and still applies with a query attached. Garbage
    // spoils only the body: the status stays 200 and the length is the configured 10 bytes.
    const auto garbage = HttpRequest(server.Port(), "GET", "/custom/infoEn?info=0");
    EXPECT_EQ(garbage.status, 200);
    EXPECT_EQ(garbage.body.size(), 10u);
}

// Each switch, set at run time through the admin endpoint, as a client sees it.
TEST(DevServer, FaultSwitchesSetThroughTheAdminEndpointChangeHowAPathAnswers) {
    DevServerProcess server;
    // Times are bounded on both sides: the lower bound proves that a delay or hang took place, the
    // upper one that the server did not stall for longer than the switch asks.
    struct Case {
        const char* spec;
        int status;        // 0: no answer
        double atLeast;    // seconds the client waits
        double atMost;
    };
    // The lower bounds sit a little under the nominal times, 0.9 for the client's one second and
    // 0.35 for a delay of 400 ms, to leave room for timer rounding.
    const Case cases[] = {
        {R"("normal")", 200, 0, 1},
        {R"("500")", 500, 0, 1},
        {R"({"mode": "garbage", "bytes": 5000})", 200, 0, 1},
        {R"("close")", 0, 0, 1},  // closed at once, not left to the client's time-out
        {R"("hang")", 0, 0.9, 3},
        {R"({"mode": "normal", "delayMs": 400})", 200, 0.35, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spec);
        // All rows use the same path, so each new switch has to replace the one before it;
        // otherwise the delayed normal row would still meet the hang.
        const auto set = server.SetFault("/custom/verify", c.spec);
        ASSERT_EQ(set.status, 200) << set.body;
        const auto start = Clock::now();
        // The one-second limit is what ends the hang row: the client gives up and reports status
        // 0.
        const auto a = HttpRequest(server.Port(), "GET", "/custom/verify", "", "", 1.0);
        const double took = SecondsSince(start);
        EXPECT_EQ(a.status, c.status) << a.body;
        EXPECT_GE(took, c.atLeast);
        EXPECT_LT(took, c.atMost);
        if (std::string(c.spec).find("garbage") != std::string::npos) {
            EXPECT_EQ(a.body.size(), 5000u);
            // With exceptions turned off, the parser returns a discarded value for invalid input,
            // so the check can ask for a body that is not JSON.
            EXPECT_TRUE(json::parse(a.body, nullptr, false).is_discarded());
        }
    }
    // The longest switch covering a path decides; every other path answers normally; DELETE turns them all off.
    ASSERT_EQ(server.SetFault("/", R"("500")").status, 200);
    // Three nested switches follow from the line above. /region is covered only by / and answers
    // 500, while /custom/verify matches all three and its own entry, the longest, lets it answer
    // 200.
    ASSERT_EQ(server.SetFault("/custom/", R"("normal")").status, 200);
    // The 1 ms delay matters: it makes this more than a plain normal switch, which the listing
    // below shows is not kept as an entry.
    ASSERT_EQ(server.SetFault("/custom/verify", R"({"mode":"normal","delayMs":1})").status, 200);
    EXPECT_EQ(HttpRequest(server.Port(), "GET", "/region").status, 500);
    EXPECT_EQ(HttpRequest(server.Port(), "GET", "/custom/verify").status, 200);
    EXPECT_EQ(HttpRequest(server.Port(), "GET", "/admin/faults").status, 200) << "admin endpoints are never faulted";
    const auto listed = json::parse(HttpRequest(server.Port(), "GET", "/admin/faults").body);
    EXPECT_EQ(listed["faults"]["/"]["mode"], "500");
    EXPECT_FALSE(listed["faults"].contains("/custom/")) << "a plain normal switch is no switch";
    EXPECT_EQ(server.ClearFaults().status, 200);
    EXPECT_EQ(HttpRequest(server.Port(), "GET", "/region").status, 200);

    // Several at once, and refusals that name what is wrong.
    EXPECT_EQ(HttpRequest(server.Port(), "POST", "/admin/faults", R"({"faults": {"/a": "hang", "/b": "close"}})").status, 200);
    // Each body has one mistake, paired with a word the refusal must contain. The misspelt sconds
    // must be refused and not ignored, or a typing error would leave a test running with default
    // timing.
    const std::pair<const char*, const char*> bad[] = {
        {R"({"path": "/x", "mode": "explode"})", "explode"},
        {R"({"path": "x", "mode": "hang"})", "starting with '/'"},
        {R"({"mode": "hang"})", "path"},
        {R"({"path": "/x", "mode": "garbage", "bytes": -1})", "bytes"},
        {R"({"path": "/x", "mode": "hang", "seconds": 0})", "seconds"},
        {R"({"path": "/x", "mode": "hang", "sconds": 3})", "sconds"},
        {"not json", "not JSON"},
    };
    for (auto [body, fragment] : bad) {
        const auto a = HttpRequest(server.Port(), "POST", "/admin/faults", body);
        EXPECT_EQ(a.status, 400) << body;
        EXPECT_NE(a.body.find(fragment), std::string::npos) << body << " -> " << a.body;
    }
    // The two entries are /a and /b from the accepted request above; none of the refused bodies
    // may add to them.
    const auto after = json::parse(HttpRequest(server.Port(), "GET", "/admin/faults").body);
    EXPECT_EQ(after["faults"].size(), 2u) << "a refused change changes nothing";
    const auto endpoints = json::parse(HttpRequest(server.Port(), "GET", "/admin/endpoints").body)["endpoints"];
    // The count is exact, so adding or removing an endpoint in the server means changing this
    // number.
    EXPECT_EQ(endpoints.size(), 7u) << "the switch and heartbeat exchanges and the version server's two";
}

TEST(DevServer, TheRequestLogHasALineForEveryRequestAsItArrives) {
    // The server's hang of 0.3 seconds is shorter than the client's 2 seconds below, so the server
    // ends the exchange and the test stays quick.
    DevServerProcess server({"--fault", "/custom/infoEn=hang", "--hang-seconds", "0.3"});
    // The requests run one after another, each returning before the next begins, which fixes the
    // order of the log entries checked by index.
    HttpRequest(server.Port(), "POST", "/gameOpNormal", R"({"opCode":1,"data":{}})");
    HttpRequest(server.Port(), "GET", "/custom/infoEn?info=0&x=a%20b", "", "", 2);
    HttpRequest(server.Port(), "GET", "/missing");
    const auto log = server.RequestLog();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0]["method"], "POST");
    EXPECT_EQ(log[0]["endpoint"], "user report");
    EXPECT_EQ(log[0]["contentType"], "application/json");
    EXPECT_EQ(log[0]["body"], R"({"opCode":1,"data":{}})");
    EXPECT_EQ(log[0]["status"], 200);
    EXPECT_EQ(log[1]["path"], "/custom/infoEn");
    // The query is logged decoded, so a%20b appears as a b. The extra parentheses keep the commas
    // inside the braces from splitting the macro's arguments.
    EXPECT_EQ(log[1]["query"], (json{{"info", "0"}, {"x", "a b"}}));
    EXPECT_EQ(log[1]["fault"], "hang");
    EXPECT_TRUE(log[1]["status"].is_null()) << "a hang answers nothing";
    EXPECT_TRUE(log[2]["endpoint"].is_null());
    EXPECT_EQ(log[2]["status"], 404);
    for (auto& line : log) {
        EXPECT_TRUE(line["t"].is_number());
        // Searching backwards from position 0 tests for a prefix only; the client's port after the
        // colon differs from run to run.
        EXPECT_EQ(line["remote"].get<std::string>().rfind("127.0.0.1:", 0), 0u);
    }
}

TEST(DevServer, ItStopsAtOnceWhileRequestsHangAndComesBackOnItsPort) {
    DevServerProcess server({"--fault", "/custom/infoEn=hang"});
    std::vector<std::thread> clients;
    // The five clients would wait up to 5 seconds each, well beyond the 2 seconds allowed for the
    // restart, so a server that waited for them would be noticed.
    for (int i = 0; i < 5; ++i)
        clients.emplace_back([&] { HttpRequest(server.Port(), "GET", "/custom/infoEn?info=0", "", "", 5); });
    // Waits up to 200 times 10 ms, about 2 seconds, until all five requests are logged. Without it
    // the restart could come before any request was hanging, and the test would prove nothing.
    for (int i = 0; i < 200 && server.RequestsTo("/custom/infoEn").size() < 5; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const int port = server.Port();
    const auto start = Clock::now();
    server.Restart();
    EXPECT_LT(SecondsSince(start), 2.0);
    // Joined before the server object goes away, because the threads hold a reference to it;
    // destroying a thread that is still joinable would also end the test program.
    for (auto& t : clients) t.join();
    EXPECT_EQ(server.Port(), port);
    EXPECT_EQ(HttpRequest(server.Port(), "GET", "/region").status, 200);
    EXPECT_TRUE(server.Stop(1.0)) << "ends by itself, with exit code 0";
}

TEST(DevServer, BadFlagsAndConfigFilesStopItWithAMessage) {
    e2e::TempDir dir;
    e2e::WriteFile(dir / "bad.json", R"({"faults": {"/x": "hnag"}})");
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* message;
    };
    // Exit code 2 stands for bad flags or a bad config file; the taken port further down gives 1.
    // The message column is matched as a fragment, so the rest of the wording may change.
    const std::vector<Case> cases{
        {{"--bogus"}, 2, "unknown option '--bogus'"},
        {{"--port", "70000"}, 2, "--port"},
        {{"--port"}, 2, "expected a value"},
        {{"--fault", "nopath"}, 2, "--fault"},
        {{"--fault", "/x=explode"}, 2, "explode"},
        {{"--hang-seconds", "0"}, 2, "--hang-seconds"},
        {{"--config", (dir / "missing.json").string()}, 2, "cannot be read"},
        {{"--config", (dir / "bad.json").string()}, 2, "faults./x: expected a mode"},
    };
    for (const Case& c : cases) {
        auto run = e2e::RunProgram(VELORA_DEVSERVER, c.args, dir);
        EXPECT_EQ(run.Code(), c.code) << run.Describe();
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    // A port that is taken.
    DevServerProcess first;
    // The first server stays alive until the end of the test and holds its port during this run.
    auto run = e2e::RunProgram(VELORA_DEVSERVER, {"--port", std::to_string(first.Port())}, dir);
    EXPECT_EQ(run.Code(), 1) << run.Describe();
    EXPECT_NE(run.err.find("cannot listen"), std::string::npos) << run.err;
}

// The config reader on its own: each fault names the file and the field; hostile texts are refused, never crash.
TEST(DevServerConfig, ABadConfigNamesTheFileAndTheField) {
    using velora::devserver::ConfigError;
    using velora::devserver::ReadDevServerConfig;
    // The number rows sit at the limits: 1e400 is valid JSON syntax but too large for a double,
    // and 18446744073709551615 is 2^64 - 1, which fits only an unsigned 64-bit integer and would
    // turn into -1 if cast to a signed one. The last row holds a byte that cannot occur in UTF-8.
    const std::pair<const char*, const char*> cases[] = {
        {"", "cfg.json: not JSON"},
        {"[1]", "cfg.json: expected one JSON object"},
        {R"({"game": {}})", "field 'game': unknown"},
        {R"({"games": []})", "field 'games': expected an object"},
        {R"({"games": {"a": 1}})", "field 'games.a': expected a game-info object"},
        {R"({"gameTexts": {"a": {}}})", "field 'gameTexts.a': expected a string"},
        {R"({"faults": {"x": "hang"}})", "field 'faults.x': expected a path starting with '/'"},
        {R"({"faults": {"/x": 3}})", "faults./x: expected a mode"},
        {R"({"faults": {"/x": {"delayMs": 3}}})", "faults./x: the member \"mode\" is missing"},
        {R"({"faults": {"/x": {"mode": "hang", "seconds": 1e400}}})", "cfg.json"},
        {R"({"faults": {"/x": {"mode": "garbage", "bytes": 18446744073709551615}}})", "faults./x.bytes"},
        {"{\"a\": \"\xff\"}", "cfg.json: not JSON"},
    };
    for (auto [text, fragment] : cases) {
        try {
            // The next line is reached only if the reader accepts the text. An exception of
            // another type is not caught here and fails the test as well.
            ReadDevServerConfig(text, "cfg.json");
            ADD_FAILURE() << "accepted: " << text;
        } catch (const ConfigError& e) {
            EXPECT_NE(std::string(e.what()).find(fragment), std::string::npos) << text << " -> " << e.what();
        }
    }
    // A hundred thousand unclosed brackets would exhaust the stack of a reader that recurses once
    // per level; the refusal has to be an ordinary ConfigError.
    std::string deep(100000, '[');
    EXPECT_THROW(ReadDevServerConfig(deep, "cfg.json"), ConfigError);
    // Members a file lacks keep the default.
    const auto c = ReadDevServerConfig(R"({"region": [1, 2]})", "cfg.json");
    // Only region was given, so the games keep the shipped entry, while the region default is
    // replaced outright, even by an array.
    EXPECT_EQ(c.games.count(velora::devserver::ShippedGameId()), 1u);
    EXPECT_TRUE(c.region.is_array());
}

}  // namespace
