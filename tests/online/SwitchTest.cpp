// The remote switch against the developer server on loopback: the three-step sequence on the desktop mini-game
// platform, every way a step fails, the area limit, the key paths and the click-rate list of each platform kind as
// the server sends them, test devices, an empty game id, and queue events of another requester; on a native
// platform the switch is the platform's answer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OnlineTestSupport.h"

namespace onlinetest {
namespace {

using VeloraPCC::GamePlatform;
using nlohmann::json;

// The server's default game-info record for the shipped game id, changed by patch (members replaced, or removed
// when null).
json GameRecord(const json& patch = json::object()) {
    // The defaults are read and parsed afresh on each call, so one row's patch cannot leak into
    // the next row's record.
    json record = json::parse(ReadFile(kSource / "app/devserver/DefaultAnswers.json"))["gameInfo"];
    // A patch works on top-level members only and replaces the whole value: {"ok", 0} overwrites
    // ok, while {"url", null} erases url. A record holding a JSON null therefore cannot be made
    // this way.
    for (auto& [key, value] : patch.items()) {
        if (value.is_null()) record.erase(key);
        else record[key] = value;
    }
    return record;
}

// Builds the whole server configuration as text, with the patched record filed under the id
// velora-desktop, the one the paths below ask for. A "games" member passed in more is overwritten.
std::string GameConfig(const json& patch, const json& more = json::object()) {
    json config = more;
    config["games"] = {{"velora-desktop", GameRecord(patch)}};
    return config.dump();
}

// Turns the request log into "METHOD /path" strings in log order, so a test can compare which
// steps ran and in what order with one equality. A member missing from a line becomes an empty
// string.
std::vector<std::string> Paths(const devtest::DevServerProcess& server) {
    std::vector<std::string> paths;
    for (const json& line : server.RequestLog()) paths.push_back(line.value("method", "") + " " + line.value("path", ""));
    return paths;
}

// The case where all three steps succeed, checked on three sides: the login event the game sees,
// the state left in the helper and components, and the requests the server received.
TEST(SwitchSequence, GameInfoRegionAndReportTurnTheSwitchOn) {
    // The debug setting is static and outlives a test, so it is set here explicitly; the last
    // expectation of this test relies on it being off.
    engine::Log::SetDebugEnabled(false);
    OnlineWorld world;
    EXPECT_FALSE(world.Switch().SwitchEnable()) << "off until the game info is accepted";
    // True means only that the sequence came to its end. The failure tests below expect true here
    // as well and read the outcome from the login event and the helper's flags.
    ASSERT_TRUE(world.RunSwitchSequence());
    world.Settle();

    // The platform's login ends the sequence: its event is the one login event.
    const auto logins = world.Of("LoginCompleteEventArgs");
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].fields["Success"], true);
    EXPECT_EQ(logins[0].sender, world.Ad().AppMsgReceiver()) << "the host's login message, not the helper";
    EXPECT_TRUE(world.Switch().SwitchEnable());
    EXPECT_TRUE(world.SwitchHelper().InitSucc());
    EXPECT_FALSE(world.SwitchHelper().IsAreaLimit());
    // The report is the last step and there is no step after it, so the helper still reads
    // SendUserInfo once everything is over.
    EXPECT_EQ(world.SwitchHelper().Step(), VeloraGame::SwitchStep::SendUserInfo);
    // The region address comes from the game record and is also stored in the build data, where
    // the heartbeat finds it.
    EXPECT_EQ(world.Build().HeartbeatVerifyURL, world.server.Url("region")) << "the heartbeat's second chance";
    EXPECT_EQ(world.Ad().ClickRateList(), std::optional<std::vector<int>>(std::vector<int>{30})) << "crtmw on WeChat";
    EXPECT_TRUE(world.Switch().DeviceIdses().empty());
    ASSERT_TRUE(world.SwitchHelper().UserRegionInfo());
    // The text runs from the largest unit to the smallest and ends with the address. The report
    // body below carries the same five values but puts the ip first.
    EXPECT_EQ(world.SwitchHelper().UserRegionInfo()->ToString(), "中国,上海,上海,浦东新区,127.0.0.1");

    const auto log = world.server.RequestLog();
    // A fatal check, because log[2] is read further down.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(Paths(world.server), (std::vector<std::string>{"GET /dfs/id=velora-desktop", "GET /region", "POST /gameOpNormal"}));
    EXPECT_EQ(log[2]["contentType"], "application/json");
    // The body is compared as text, not as parsed JSON, so member order, spacing and the unescaped
    // Chinese characters are all part of the expectation.
    EXPECT_EQ(log[2]["body"],
              R"({"opCode":1,"data":{"id":"velora-desktop","version":"1.0.0","ip":"127.0.0.1","country":"中国","province":"上海","city":"上海","area":"浦东新区"}})");
    // The record carries the test devices' ids: it is never in a player's log.
    EXPECT_FALSE(world.log.Contains("rspJsonBody:"));
}

TEST(SwitchSequence, TheDescrambledRecordIsADebugLine) {
    // Debug has to be on before the sequence runs, since the line is written when the game info
    // arrives.
    engine::Log::SetDebugEnabled(true);
    OnlineWorld world;
    ASSERT_TRUE(world.RunSwitchSequence());
    engine::Log::SetDebugEnabled(false);
    // Only the start of the record is matched, which ties the test to vc and ivc being its first
    // two members. The second check makes sure the same text is not written at Info level too.
    EXPECT_TRUE(world.log.Contains(engine::LogLevel::Debug, "rspJsonBody:{\"vc\":1,\"ivc\":1,"));
    EXPECT_FALSE(world.log.Contains(engine::LogLevel::Info, "rspJsonBody:"));
}

// Shows that the sequence ends in one login event wherever it breaks, and that the two flags tell
// the steps apart. A game info failure leaves both false, a region failure sets the area limit,
// and a failed report leaves a success as it was.
TEST(SwitchSequence, EveryFailureRow) {
    struct Row {
        const char* what;
        std::string config;
        // Each entry is a path, an equals sign and what happens to it. The game info path itself
        // ends in an equals sign, hence the double one: "/dfs/id=" and "500" give "/dfs/id==500".
        std::vector<std::string> faults;
        bool initSucc, areaLimit;  // the helper after the sequence
        bool login;                // the login event's Success
        // Left empty where the logged requests are not compared.
        std::vector<std::string> paths;
    };
    // The three lists are growing prefixes of one sequence. A request answered badly is still
    // logged, so a row normally ends with the step that failed. The region row without a url ends
    // one earlier, because the queue refuses the request before it is sent.
    const std::vector<std::string> gameOnly{"GET /dfs/id=velora-desktop"};
    const std::vector<std::string> toRegion{"GET /dfs/id=velora-desktop", "GET /region"};
    const std::vector<std::string> all{"GET /dfs/id=velora-desktop", "GET /region", "POST /gameOpNormal"};
    // Key paths are walked member by member at each bar. With l_city set to "data|town" the walk
    // enters data and finds no town; with "data|ip|v4" it reaches the string ip and cannot go
    // deeper. Either one fails the whole region step, although the server's answer itself was
    // good.
    const Row rows[] = {
        {"game info: status 500", "", {"/dfs/id==500"}, false, false, false, gameOnly},
        {"game info: connection closed", "", {"/dfs/id==close"}, false, false, false, {}},
        {"game info: past the queue's time-out", "", {"/dfs/id==hang"}, false, false, false, {}},
        {"game info: a garbage body", "", {"/dfs/id==garbage"}, false, false, false, gameOnly},
        {"game info: data that is no JSON", R"({"games": {}, "gameTexts": {"velora-desktop": "not json"}})", {}, false, false, false, gameOnly},
        {"game info: an envelope without data", R"({"games": {}, "gameAnswers": {"velora-desktop": {"code": 0, "msg": "ok"}}})", {},
         false, false, false, gameOnly},
        {"game info: ok of the wrong type", R"({"games": {}, "gameTexts": {"velora-desktop": "{\"ok\": \"1\"}"}})", {}, false, false, false,
         gameOnly},
        {"game info: ok is not 1", GameConfig({{"ok", 0}}), {}, false, false, false, gameOnly},
        {"region: status 500", "", {"/region=500"}, false, true, false, toRegion},
        {"region: past the queue's time-out", "", {"/region=hang"}, false, true, false, {}},
        {"region: no url (the queue refuses it)", GameConfig({{"url", nullptr}}), {}, false, true, false, gameOnly},
        {"region: an answer that is not an object", R"({"region": [1, 2]})", {}, false, true, false, toRegion},
        {"region: a key path that does not resolve", GameConfig({{"l_city", "data|town"}}), {}, false, true, false, toRegion},
        {"region: a key path into a string", GameConfig({{"l_ip", "data|ip|v4"}}), {}, false, true, false, toRegion},
        {"report: status 500 changes nothing", "", {"/gameOpNormal=500"}, true, false, true, all},
        {"report: connection closed changes nothing", "", {"/gameOpNormal=close"}, true, false, true, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        OnlineSetup setup;
        setup.serverConfig = row.config;
        // Every fault needs its own "--fault" switch in front of it, so two arguments are appended
        // per entry.
        for (const std::string& f : row.faults) setup.serverArgs.insert(setup.serverArgs.end(), {"--fault", f});
        // Short, so that the hanging rows end soon. It has to be set before the world is built
        // from the setup.
        setup.webTimeout = 0.3f;
        OnlineWorld world(setup);
        ASSERT_TRUE(world.RunSwitchSequence());
        world.Settle();
        const auto logins = world.Of("LoginCompleteEventArgs");
        ASSERT_EQ(logins.size(), 1u);
        EXPECT_EQ(logins[0].fields["Success"], row.login);
        EXPECT_EQ(world.SwitchHelper().InitSucc(), row.initSucc);
        EXPECT_EQ(world.SwitchHelper().IsAreaLimit(), row.areaLimit);
        // The switch is on only with accepted data and no area limit. A region failure gives false
        // and true, so off; a failed report leaves true and false, so on.
        EXPECT_EQ(world.Switch().SwitchEnable(), row.initSucc && !row.areaLimit);
        // A closed connection is sent again once by libcurl, and a hang is logged only once it ends: the paths
        // are checked where the server logs each request once.
        if (!row.paths.empty()) {
            EXPECT_EQ(Paths(world.server), row.paths);
        }
    }
}

// Looks at the window between two steps, which the other tests skip because they run straight to
// the end.
TEST(SwitchSequence, OnWhileTheRegionIsAskedForAndOffWhenItFails) {
    OnlineSetup setup;
    // The hanging region request holds the helper in its second step until the time-out of half a
    // second, long enough to look at the switch.
    setup.serverArgs = {"--fault", "/region=hang"};
    setup.webTimeout = 0.5f;
    OnlineWorld world(setup);
    // Started directly instead of through RunSwitchSequence, which would carry on to the end of
    // the sequence.
    world.Switch().InitFromBuiltinData();
    ASSERT_TRUE(world.RunUntil([&] { return world.SwitchHelper().Step() == VeloraGame::SwitchStep::RegionInfo; }));
    EXPECT_TRUE(world.Switch().SwitchEnable()) << "accepted game info, the area limit not decided yet";
    ASSERT_TRUE(world.RunUntil([&] { return world.Count("LoginCompleteEventArgs") > 0; }));
    // The time-out counts as a region failure, so the switch that was on a moment ago is taken
    // back.
    EXPECT_FALSE(world.Switch().SwitchEnable());
}

// Separates being excluded from failing: in every row the data is accepted, and only the area
// limit decides whether the switch is on.
TEST(SwitchSequence, AreaLimitAsTheServerDecidesIt) {
    struct Row {
        const char* what;
        json patch;
        json mini;
        bool on;
    };
    // Countries must match exactly, so "中国 " with a trailing space does not admit 中国. Areas match
    // as a part of the name: 上 is contained in the city 上海 and excludes it. In the last row
    // l_country points at code in the root of the answer, whose value reads as "0" and is found in
    // the list.
    const Row rows[] = {
        {"ivc 0 excludes every user", {{"ivc", 0}}, json::object(), false},
        {"swa 1 admits a country not on the list", {{"swa", 1}, {"countries", json::array()}}, json::object(), true},
        {"a server area inside the city", {{"areas", {"上"}}}, json::object(), false},
        {"a local area of MiniGameInfo", json::object(), {{"Areas", {"上海"}}}, false},
        {"a country that differs by a trailing space", {{"countries", {"中国 "}}}, json::object(), false},
        {"the root member as a key path", {{"l_country", "code"}, {"countries", {"0"}}}, json::object(), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        OnlineSetup setup;
        // The patch changes what the server sends, while mini changes the local settings; an area
        // from either side can exclude the user.
        setup.serverConfig = GameConfig(row.patch);
        setup.miniGameInfo = row.mini;
        OnlineWorld world(setup);
        ASSERT_TRUE(world.RunSwitchSequence());
        world.Settle();
        EXPECT_TRUE(world.SwitchHelper().InitSucc());
        EXPECT_EQ(world.SwitchHelper().IsAreaLimit(), !row.on);
        EXPECT_EQ(world.Switch().SwitchEnable(), row.on);
        // The area limit is no failure: the report and the platform's login follow either way.
        EXPECT_EQ(world.server.RequestsTo("/gameOpNormal").size(), 1u);
        EXPECT_EQ(world.Of("LoginCompleteEventArgs").at(0).fields["Success"], true);
    }
}

TEST(SwitchSequence, ClickRatesOfThePlatformKind) {
    // Every list has its own numbers, so a list taken from the wrong member shows at once. crtmw
    // has two entries to prove that the whole list is passed on. The 9 of crtao is expected in no
    // row, not even for Android.
    const json lists{{"crtmo", {3}}, {"crtmv", {4}}, {"crtmh", {5}}, {"crtmt", {6}}, {"crtmw", {7, 70}}, {"crtao", {9}}};
    struct Row {
        GamePlatform kind;
        // No value means that the list was never set for this kind, which is different from a list
        // that is empty.
        std::optional<std::vector<int>> rates;
    };
    const Row rows[] = {
        {GamePlatform::OppoMiniGame, std::vector<int>{3}},     {GamePlatform::VivoMiniGame, std::vector<int>{4}},
        {GamePlatform::HwMiniGame, std::vector<int>{5}},       {GamePlatform::ByteDanceMiniGame, std::vector<int>{6}},
        {GamePlatform::WeChatMiniGame, std::vector<int>{7, 70}}, {GamePlatform::Android, std::nullopt},
        {GamePlatform::HarmonyOS, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.kind));
        OnlineSetup setup;
        setup.miniGame = row.kind;
        setup.serverConfig = GameConfig(lists);
        OnlineWorld world(setup);
        ASSERT_TRUE(world.RunSwitchSequence());
        EXPECT_EQ(world.Ad().ClickRateList(), row.rates);
    }
    // A platform kind whose list the record lacks gets an empty list.
    OnlineSetup setup;
    setup.miniGame = GamePlatform::OppoMiniGame;
    // The null removes crtmo from the record. The result is a value holding an empty list, and the
    // comparison below would fail for an optional without a value.
    setup.serverConfig = GameConfig({{"crtmo", nullptr}});
    OnlineWorld world(setup);
    ASSERT_TRUE(world.RunSwitchSequence());
    EXPECT_EQ(world.Ad().ClickRateList(), std::optional<std::vector<int>>(std::vector<int>{}));
}

// A listed device gets the switch even when the sequence has failed, but only if the local
// settings allow test devices.
TEST(SwitchSequence, TestDevicesGetTheSwitchWhateverTheSequenceSays) {
    const json devices{{"dvids", {"dev-1", "Dev-2"}}};
    {
        SCOPED_TRACE("IsUseTestDev: a listed device");
        OnlineSetup setup;
        setup.serverConfig = GameConfig(devices);
        // With the region failing, the sequence alone keeps the switch off, so a switch that turns
        // on below can only come from the device check.
        setup.serverArgs = {"--fault", "/region=500"};
        setup.miniGameInfo = {{"IsUseTestDev", true}};
        OnlineWorld world(setup);
        ASSERT_TRUE(world.RunSwitchSequence());
        // The ids were taken from the accepted game info, and the later region failure does not
        // remove them.
        EXPECT_EQ(world.Switch().DeviceIdses(), (std::vector<std::string>{"dev-1", "Dev-2"}));
        EXPECT_FALSE(world.Switch().SwitchEnable()) << "the region failed";
        world.Switch().CheckTestDevice("dev-2");
        EXPECT_FALSE(world.Switch().IsTestDevice()) << "ids compare exactly";
        world.Switch().CheckTestDevice("dev-1 ");
        EXPECT_FALSE(world.Switch().IsTestDevice());
        world.Switch().CheckTestDevice("dev-1");
        EXPECT_TRUE(world.Switch().IsTestDevice());
        EXPECT_TRUE(world.Switch().SwitchEnable());
        // No list: nothing matches.
        world.Switch().SetDeviceIds(std::nullopt);
        EXPECT_TRUE(world.Switch().DeviceIdses().empty());
        // The flag from the earlier match does not survive: a check that finds nothing clears it,
        // and the switch falls back to the failed sequence.
        world.Switch().CheckTestDevice("dev-1");
        EXPECT_FALSE(world.Switch().IsTestDevice());
        EXPECT_FALSE(world.Switch().SwitchEnable());
    }
    {
        SCOPED_TRACE("without IsUseTestDev the check changes nothing");
        OnlineSetup setup;
        setup.serverConfig = GameConfig(devices);
        setup.serverArgs = {"--fault", "/region=500"};
        // Same record and same fault as above, with only the local setting left out.
        OnlineWorld world(setup);
        ASSERT_TRUE(world.RunSwitchSequence());
        world.Switch().CheckTestDevice("dev-1");
        EXPECT_FALSE(world.Switch().IsTestDevice());
        EXPECT_FALSE(world.Switch().SwitchEnable());
    }
}

TEST(SwitchSequence, AnEmptyGameIdStillAsks) {
    OnlineSetup setup;
    setup.miniGameInfo = {{"GameId", ""}};
    OnlineWorld world(setup);
    ASSERT_TRUE(world.RunSwitchSequence());
    const auto log = world.server.RequestLog();
    // One request and no more: the failed game info ends the sequence before the region is asked
    // for.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0]["target"], "/dfs/id=");
    EXPECT_EQ(log[0]["status"], 404) << "no record for an empty id";
    EXPECT_EQ(world.Of("LoginCompleteEventArgs").at(0).fields["Success"], false);
}

// Web request events reach all subscribers, so the helper must pick out its own by the user data
// they carry.
TEST(SwitchSequence, AnotherRequestersResultsLeaveTheHelperAlone) {
    OnlineSetup setup;
    // The helper's own request hangs, which keeps it in the first step while the foreign results
    // come in. The one-second time-out must be longer than these need, because no login event may
    // have appeared by then.
    setup.serverArgs = {"--fault", "/dfs/id==hang"};
    setup.webTimeout = 1.f;
    OnlineWorld world(setup);
    world.Switch().InitFromBuiltinData();
    // Another requester: a real answer of the region service, a refused URL, and events fired by hand.
    int other = 0;
    world.Web().AddWebRequest(world.server.Url("region"), &other);
    world.Web().AddWebRequest("", &other);
    // An envelope with code 0, so that the event looks like a good answer and only its user data
    // sets it apart.
    const std::string envelope = R"({"code":0,"msg":"ok","data":""})";
    world.engine.Frame(0.1);
    // The sender is the real web component, as for a genuine result, so the sender cannot be what
    // tells them apart.
    VeloraGame::GameEntry::Event()->Fire(&world.Web(), framework::WebRequestSuccessEventArgs::Create(900, "x", 200, envelope, &other));
    VeloraGame::GameEntry::Event()->Fire(&world.Web(), framework::WebRequestFailureEventArgs::Create(901, "x", 500, "no", &other));
    VeloraGame::GameEntry::Event()->Fire(&world.Web(), framework::WebRequestFailureEventArgs::Create(902, "x", 500, "no", nullptr));
    ASSERT_TRUE(world.RunUntil([&] {
        // Five foreign results are awaited: the answered request, the refused one and the three
        // fired by hand. Event 902 has null user data and is therefore counted by its serial id.
        int mine = 0;
        for (const Delivered& e : world.Events()) mine += e.userData == &other || e.serialId == 902;
        return mine >= 5;
    }));
    EXPECT_EQ(world.SwitchHelper().Step(), VeloraGame::SwitchStep::GameInfo);
    EXPECT_FALSE(world.SwitchHelper().InitSucc());
    EXPECT_FALSE(world.SwitchHelper().IsAreaLimit());
    EXPECT_EQ(world.Count("LoginCompleteEventArgs"), 0);
    // Its own request still ends the step.
    ASSERT_TRUE(world.RunUntil([&] { return world.Count("LoginCompleteEventArgs") > 0; }));
    EXPECT_EQ(world.Of("LoginCompleteEventArgs")[0].fields["Success"], false);
}

// Without a mini-game platform the switch bypasses the sequence: application type 1 means on, 0
// and 2 mean off.
TEST(SwitchOnANativePlatform, IsThePlatformsAnswerAndAsksNothing) {
    for (const char* appType : {"1", "0", "2"}) {
        SCOPED_TRACE(appType);
        OnlineSetup setup;
        setup.miniGame = std::nullopt;
        setup.appType = appType;
        OnlineWorld world(setup);
        EXPECT_FALSE(world.Ad().IsMiniGame());
        EXPECT_EQ(world.Switch().SwitchEnable(), std::string(appType) == "1");
        EXPECT_EQ(world.Switch().SwitchEnable(), world.Ad().SwitchEnable());
        // Time passes before the log is read, so that a request started late would still be seen.
        world.Run(5);
        EXPECT_TRUE(world.server.RequestLog().empty());
    }
}

TEST(SwitchComponentParts, TheHelperIsMadeByTypeNameUnderTheComponent) {
    OnlineWorld world;
    // The shipped launch scene's root carries both, and GameEntry holds them.
    EXPECT_EQ(VeloraGame::GameEntry::Switch(), world.root->GetComponent<VeloraGame::SwitchComponent>());
    EXPECT_EQ(VeloraGame::GameEntry::Heartbeat(), world.root->GetComponent<VeloraGame::HeartbeatComponent>());
    // Two null pointers would also compare equal above, so the components are checked for
    // existence separately.
    EXPECT_NE(VeloraGame::GameEntry::Switch(), nullptr);
    EXPECT_NE(VeloraGame::GameEntry::Heartbeat(), nullptr);
    engine::SceneObject* helper = world.root->FindChild("Switch Helper");
    ASSERT_NE(helper, nullptr);
    EXPECT_NE(helper->GetComponent<VeloraGame::DefaultSwitchHelper>(), nullptr);
    EXPECT_EQ(world.Switch()._helperTypeName, "VeloraGame.DefaultSwitchHelper");
    EXPECT_NE(world.root->FindChild("Heartbeat Helper"), nullptr);
    // A type that is no switch helper leaves the manager without one: the switch stays off.
    engine::SceneObject* other = world.engine.CreateObject("Other");
    // The object is inactive while the component is added, because the helper is made on
    // activation. This leaves room to change the type name first.
    other->SetActive(false);
    auto* component = other->AddComponent<VeloraGame::SwitchComponent>();
    // A type that exists but is of the wrong kind, so the error comes from the kind check and not
    // from a failed lookup.
    component->_helperTypeName = "VeloraGame.DefaultHeartbeatHelper";
    other->SetActive(true);
    EXPECT_TRUE(world.log.Contains(engine::LogLevel::Error, "not a switch helper"));
    EXPECT_FALSE(component->Init(VeloraPCC::MiniGameInfo{}));
}

}  // namespace
}  // namespace onlinetest
