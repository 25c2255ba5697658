// The switch records read from JSON trees by exact member names, their text forms, and the switch helper's pure
// rules: key paths into the region answer, the text of the node a path reaches, the area limit and the user report.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "online/DefaultSwitchHelper.h"
#include "online/GameInfo.h"
#include "online/ServerRsp.h"
#include "online/UserRegionInfo.h"
#include "online/Utf16Json.h"

using VeloraGame::DefaultSwitchHelper;
using VeloraPCC::GameInfo;
using VeloraPCC::MiniGameInfo;
using VeloraPCC::RecordError;
using VeloraPCC::ServerRsp;
using VeloraPCC::UserRegionInfo;
using Json = nlohmann::ordered_json;

namespace {

Json Tree(const std::string& text) { return VeloraGame::Utf16Json::Parse(text); }

TEST(SwitchRecords, ServerRspReadsItsThreeMembersByExactName) {
    // "Data" with a number is there as a trap: if names were matched without regard to case, it
    // would clash with "data" or fail as a wrong kind.
    const ServerRsp rsp = ServerRsp::FromTree(Tree(R"({"code": 7, "msg": "ok", "data": "\ud800x", "Data": 1, "extra": [1]})"), "t");
    EXPECT_EQ(rsp.code, 7);
    EXPECT_EQ(rsp.msg, "ok");
    ASSERT_TRUE(rsp.data);
    EXPECT_EQ(*rsp.data, (std::u16string{char16_t(0xD800), u'x'})) << "any unit travels in data";
    // No data: no record to read.
    EXPECT_FALSE(ServerRsp::FromTree(Tree(R"({"code": 0, "msg": "ok"})"), "t").data);
    EXPECT_FALSE(ServerRsp::FromTree(Tree(R"({"data": null})"), "t").data);
    // Each text has one wrong kind: a number for a string, a string for a number, an array for a
    // string, a fraction for an integer, and an array as the root. All must throw instead of being
    // converted.
    for (const char* wrong : {R"({"data": 5})", R"({"code": "0"})", R"({"msg": []})", R"({"code": 1.5})", "[]"})
        EXPECT_THROW(ServerRsp::FromTree(Tree(wrong), "t"), RecordError) << wrong;
}

TEST(SwitchRecords, GameInfoTakesExactNamesSkipsOthersAndFailsOnAWrongKind) {
    // "OK" must not overwrite the 1 read from "ok", and the unknown "newKey" is skipped even
    // though it holds an object.
    const GameInfo info = GameInfo::FromTree(
        Tree(R"({"ok": 1, "OK": 5, "url": "http://h/r", "countries": ["中国"], "crtmw": [10, 20], "newKey": {"x": 1}})"), "t");
    EXPECT_EQ(info.ok, 1);
    EXPECT_EQ(info.url, "http://h/r");
    EXPECT_EQ(info.countries, std::vector<std::string>{"中国"});
    EXPECT_EQ(info.crtmw, (std::vector<int>{10, 20}));
    // Absent members keep their defaults.
    EXPECT_EQ(info.ivc, 0);
    EXPECT_TRUE(info.l_city.empty());
    EXPECT_TRUE(info.areas.empty());
    // "ok" = 1 alone is a record; its url is then empty.
    EXPECT_TRUE(GameInfo::FromTree(Tree(R"({"ok": 1})"), "t").url.empty());
    // 1.0 is refused although its value is whole, because it is written as a fraction. 4294967296
    // is 2 to the 32nd and would become 0 if cut to 32 bits. List elements are checked one by one,
    // so a single "2" among numbers fails the record.
    for (const char* wrong : {R"({"ok": "1"})", R"({"ivc": 1.0})", R"({"url": 3})", R"({"areas": "上海"})",
                              R"({"crtmo": [1, "2"]})", R"({"dvids": [1]})", R"({"ok": 4294967296})"})
        EXPECT_THROW(GameInfo::FromTree(Tree(wrong), "t"), RecordError) << wrong;
}

TEST(SwitchRecords, TextFormsListEveryMemberInOrder) {
    GameInfo info;
    info.ok = 1;
    info.url = "u";
    info.crtmw = {1, 2};
    const std::string text = info.ToString();
    EXPECT_EQ(text.rfind("vc: 0, ivc: 0, swa: 0, ps: 0, ok: 1, name: , channel: , url: u, f_state: , ", 0), 0u) << text;
    EXPECT_NE(text.find(", crtmt: [], crtmw: [1, 2]"), std::string::npos) << text;
    // Every member prints one colon after its name, so 29 colons mean 29 members. The count works
    // only while no value contains a colon, which is why url is just "u". Update it when a member
    // is added.
    int pairs = 0;
    for (char c : text) pairs += c == ':';
    EXPECT_EQ(pairs, 29);

    UserRegionInfo region;
    region.country = "中国";
    // The text has five places and four commas. An unset member and an empty one both leave their
    // place blank, so the text cannot tell them apart; the ip comes last.
    EXPECT_EQ(region.ToString(), "中国,,,,");
    region.ip = "1.2.3.4";
    region.city = "";
    EXPECT_EQ(region.ToString(), "中国,,,,1.2.3.4");
}

TEST(SwitchRules, KeyPathsWalkMembersFromTheRoot) {
    const Json answer = Tree(R"({"country": "中国", "data": {"city": "上海", "n": 12, "f": 1.5, "b": true, "z": null,
                                 "o": {"k": [1, "二"]}, "": "empty key"}, "s": "text"})");
    struct Case {
        const char* path;
        std::optional<std::string> text;  // nothing: the node is null
        bool resolves = true;
    };
    // A path is split at each bar. "data|" therefore ends in an empty name and finds the member
    // with the empty key, while "" and "|data" look for such a member in the root, which has none.
    // Strings come back without quotes, objects and arrays as compact JSON.
    const Case cases[] = {
        {"country", "中国"},
        {"data|city", "上海"},
        {"data|o|k", R"([1,"二"])"},
        {"data|n", "12"},
        {"data|f", "1.5"},
        {"data|b", "true"},
        {"data|z", std::nullopt},
        {"data|o", R"({"k":[1,"二"]})"},
        {"data|", "empty key"},
        {"data|missing", std::nullopt, false},
        {"s|city", std::nullopt, false},       // a string has no members
        {"data|city|more", std::nullopt, false},
        {"City", std::nullopt, false},          // names are exact
        {"", std::nullopt, false},
        {"|data", std::nullopt, false},
    };
    for (const Case& c : cases) {
        const Json* node = DefaultSwitchHelper::ParseJsonData(answer, c.path);
        // A null node and a missing one differ: "data|z" reaches a node whose text is missing,
        // while "data|missing" gives a null pointer. The check is fatal so that the two cannot be
        // mixed up further on.
        ASSERT_EQ(node != nullptr, c.resolves) << c.path;
        if (node) {
            EXPECT_EQ(DefaultSwitchHelper::NodeText(*node), c.text) << c.path;
        }
    }
}

TEST(SwitchRules, AreaLimitRulesInOrder) {
    struct Case {
        const char* rule;
        // Each change starts from a player who is admitted, so the outcome is due to the altered
        // values alone. The number in front of a rule is its place in the order of evaluation.
        std::function<void(MiniGameInfo&, GameInfo&, UserRegionInfo&)> change;
        bool excluded;
    };
    // The result is true when the player is excluded. Countries are compared whole, but an area
    // matches when it is contained in the province or city: "州" is found in "苏州市", and an empty
    // area is found in every text.
    const Case cases[] = {
        {"7: nothing applies", [](auto&, auto&, auto&) {}, false},
        {"1: ivc 0 excludes everyone", [](auto&, GameInfo& g, auto&) { g.ivc = 0; }, true},
        {"1 before 2: ivc 0 and swa 1", [](auto&, GameInfo& g, auto&) { g.ivc = 0, g.swa = 1; }, true},
        {"2: swa 1 admits whatever the lists say", [](MiniGameInfo& m, GameInfo& g, UserRegionInfo& r) {
             // Each of these changes would exclude the player on its own, so admission here proves
             // that rule 2 is decided before the lists and the missing province are looked at.
             g.swa = 1, g.countries.clear(), m.Areas = {"上海"}, r.province.reset();
         }, false},
        {"3: a country not in the list", [](auto&, auto&, UserRegionInfo& r) { r.country = "日本"; }, true},
        {"3: exact, a trailing space", [](auto&, auto&, UserRegionInfo& r) { r.country = "中国 "; }, true},
        {"3: exact, letter case", [](auto&, GameInfo& g, UserRegionInfo& r) { g.countries = {"China"}, r.country = "china"; }, true},
        {"3: no country list", [](auto&, GameInfo& g, auto&) { g.countries.clear(); }, true},
        {"3: no country", [](auto&, auto&, UserRegionInfo& r) { r.country.reset(); }, true},
        {"4: no province", [](auto&, auto&, UserRegionInfo& r) { r.province.reset(); }, true},
        {"4: an empty city", [](auto&, auto&, UserRegionInfo& r) { r.city = ""; }, true},
        {"5: a local area inside the province", [](MiniGameInfo& m, auto&, auto&) { m.Areas = {"北京", "江苏"}; }, true},
        {"5: a local area inside the city", [](MiniGameInfo& m, auto&, auto&) { m.Areas = {"苏州"}; }, true},
        {"5: local areas elsewhere", [](MiniGameInfo& m, auto&, auto&) { m.Areas = {"北京", "上海"}; }, false},
        {"6: a server area inside the city", [](auto&, GameInfo& g, auto&) { g.areas = {"州"}; }, true},
        {"6: an empty area matches everyone", [](auto&, GameInfo& g, auto&) { g.areas = {""}; }, true},
        {"6: the area is not the district", [](auto&, GameInfo& g, auto&) { g.areas = {"工业园区"}; }, false},
    };
    for (const Case& c : cases) {
        // The records are built afresh for every case, because a change edits them in place and
        // would otherwise carry over into the next one.
        MiniGameInfo mini;
        GameInfo game;
        game.ivc = 1;
        game.countries = {"中国"};
        UserRegionInfo region;
        region.country = "中国";
        region.province = "江苏省";
        region.city = "苏州市";
        region.area = "工业园区";
        c.change(mini, game, region);
        EXPECT_EQ(DefaultSwitchHelper::EvaluateAreaLimit(mini, game, region), c.excluded) << c.rule;
    }
}

TEST(SwitchRules, TheUserReportHasItsMembersInOrderWithNullForWhatIsMissing) {
    MiniGameInfo mini;
    mini.GameId = "g1";
    mini.GameVersion = "2.0";
    UserRegionInfo region;
    region.country = "中国";
    region.city = "上海";
    // Members that are unset, here ip, province and area, are written as null and not left out.
    // The whole text is compared, so the order of the members counts as well; renaming or moving
    // one changes the report that is sent.
    EXPECT_EQ(DefaultSwitchHelper::UserReport(mini, region).dump(),
              R"({"opCode":1,"data":{"id":"g1","version":"2.0","ip":null,"country":"中国","province":null,"city":"上海","area":null}})");
}

}  // namespace
