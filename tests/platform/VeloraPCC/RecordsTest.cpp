// The build configuration records read from their JSON texts: BuildInfo, MiniGameInfo and VersionInfo.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/VeloraPCC/BuildInfo.h"
#include "platform/VeloraPCC/MiniGameInfo.h"
#include "platform/VeloraPCC/RecordReader.h"
#include "platform/VeloraPCC/VersionInfo.h"

using nlohmann::json;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;
using VeloraPCC::BuildInfo;
using VeloraPCC::MiniGameInfo;
using VeloraPCC::RecordError;
using VeloraPCC::RecordToJson;
using VeloraPCC::VersionInfo;

namespace {

// Takes the names from the static Fields() table of the record type, in table order, so that the
// tests below can compare them with the member names of a JSON text.
template <class R>
std::vector<std::string> FieldNames() {
    std::vector<std::string> names;
    for (const auto& f : R::Fields()) names.push_back(f.name);
    return names;
}

// Paths are relative to VELORA_SOURCE_DIR, so the tests don't depend on the working directory. The
// file is opened in binary mode to hand its bytes over unchanged. A file that can't be opened
// fails the test here but doesn't stop it: the caller gets an empty string, which FromJson then
// refuses.
std::string ReadSourceFile(const std::string& relative) {
    std::ifstream in(std::string(VELORA_SOURCE_DIR) + "/" + relative, std::ios::binary);
    EXPECT_TRUE(in) << relative;
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// ElementsAre checks both the set and the order, so adding, renaming or moving a property in one
// of the records has to be followed here.
TEST(RecordsTest, FieldsListEveryPropertyInDeclarationOrder) {
    EXPECT_THAT(FieldNames<BuildInfo>(),
                ElementsAre("FirstGameSceneName", "UseAssetBundle", "Age", "DevCompany", "CopyrightOwner", "RegisterCode",
                            "HealthTime", "HeartbeatCdTime", "TestMode", "SimAd", "UseRemoteServer", "SwUrl",
                            "HeartbeatVerifyURL", "IsBaseGame", "GameVersion", "InternalGameVersion", "CheckVersionUrl",
                            "WindowsAppUrl", "MacOSAppUrl", "IOSAppUrl", "AndroidAppUrl"));
    EXPECT_THAT(FieldNames<MiniGameInfo>(),
                ElementsAre("GameVersion", "GameId", "AppId", "UmaKey", "BannerId", "InterstitialId", "NativeId", "RewardId",
                            "PushBoxId", "NativeBannerId", "IsUseTestDev", "ShareId", "Areas", "DfSw", "ShareTitle",
                            "ShareDesc", "ShareTexturePath", "SwUrlTestLocal"));
    EXPECT_THAT(FieldNames<VersionInfo>(),
                ElementsAre("ForceUpdateGame", "LatestGameVersion", "InternalGameVersion", "InternalResourceVersion",
                            "UpdatePrefixUri", "VersionListLength", "VersionListHashCode", "VersionListCompressedLength",
                            "VersionListCompressedHashCode"));
    // The JSON form follows the same order.
    const nlohmann::ordered_json asJson = RecordToJson(BuildInfo{});
    // The keys are collected from an ordered_json, which iterates in insertion order. A plain json
    // sorts its keys by name, so "Age" would come first and the comparison below would fail
    // however the record was written.
    std::vector<std::string> keys;
    for (auto& [key, value] : asJson.items()) keys.push_back(key);
    EXPECT_THAT(keys, ElementsAreArray(FieldNames<BuildInfo>()));
}

// Every member with a value of its own lands in the property of that name, and nowhere else.
TEST(RecordsTest, EveryMemberSetsThePropertyOfItsName) {
    // The strings and the whole numbers all differ from one another, so two properties that
    // swapped their members would show up in the checks below.
    const BuildInfo b = BuildInfo::FromJson(R"({
        "FirstGameSceneName": "Menu", "UseAssetBundle": true, "Age": 12, "DevCompany": "Dev Co",
        "CopyrightOwner": "Owner Co", "RegisterCode": "REG-1", "HealthTime": 2.5, "HeartbeatCdTime": 45,
        "TestMode": true, "SimAd": true, "UseRemoteServer": true, "SwUrl": "http://sw/", "HeartbeatVerifyURL": "http://hb/",
        "IsBaseGame": true, "GameVersion": "2.1.0", "InternalGameVersion": 7, "CheckVersionUrl": "http://cv/{0}",
        "WindowsAppUrl": "win", "MacOSAppUrl": "mac", "IOSAppUrl": "ios", "AndroidAppUrl": "android"})",
                                            "full.json");
    EXPECT_EQ(b.FirstGameSceneName, "Menu");
    EXPECT_TRUE(b.UseAssetBundle);
    EXPECT_EQ(b.Age, 12);
    EXPECT_EQ(b.DevCompany, "Dev Co");
    EXPECT_EQ(b.CopyrightOwner, "Owner Co");
    EXPECT_EQ(b.RegisterCode, "REG-1");
    // 2.5 has an exact binary form, so the value can be compared for equality after the narrowing
    // to float.
    EXPECT_EQ(b.HealthTime, 2.5f);
    EXPECT_EQ(b.HeartbeatCdTime, 45);
    EXPECT_TRUE(b.TestMode);
    EXPECT_TRUE(b.SimAd);
    EXPECT_TRUE(b.UseRemoteServer);
    EXPECT_EQ(b.SwUrl, "http://sw/");
    EXPECT_EQ(b.HeartbeatVerifyURL, "http://hb/");
    EXPECT_TRUE(b.IsBaseGame);
    EXPECT_EQ(b.GameVersion, "2.1.0");
    EXPECT_EQ(b.InternalGameVersion, 7);
    EXPECT_EQ(b.CheckVersionUrl, "http://cv/{0}");
    EXPECT_EQ(b.WindowsAppUrl, "win");
    EXPECT_EQ(b.MacOSAppUrl, "mac");
    EXPECT_EQ(b.IOSAppUrl, "ios");
    EXPECT_EQ(b.AndroidAppUrl, "android");
    // The written form has to be acceptable to the reader: a member written as a type that
    // FromJson refuses would throw here. Comparing the two JSON forms covers the whole record
    // without an equality operator on it.
    EXPECT_EQ(RecordToJson(BuildInfo::FromJson(RecordToJson(b).dump(), "round trip")), RecordToJson(b));

    // The arrays hold different elements and mostly different lengths, so one that landed in
    // another's property would be noticed, as would a reader that kept just the first element.
    const MiniGameInfo m = MiniGameInfo::FromJson(R"({
        "GameVersion": "1.2", "GameId": "gid", "AppId": "aid", "UmaKey": "uma", "BannerId": "ban", "InterstitialId": "int",
        "NativeId": ["n1", "n2"], "RewardId": "rew", "PushBoxId": ["p1"], "NativeBannerId": ["nb1", "nb2", "nb3"],
        "IsUseTestDev": true, "ShareId": "sh", "Areas": ["CN", "HK"], "DfSw": "1", "ShareTitle": "title",
        "ShareDesc": "desc", "ShareTexturePath": "share.png", "SwUrlTestLocal": "http://local/"})",
                                                  "full.json");
    EXPECT_EQ(m.GameVersion, "1.2");
    EXPECT_EQ(m.GameId, "gid");
    EXPECT_EQ(m.AppId, "aid");
    EXPECT_EQ(m.UmaKey, "uma");
    EXPECT_EQ(m.BannerId, "ban");
    EXPECT_EQ(m.InterstitialId, "int");
    EXPECT_THAT(m.NativeId, ElementsAre("n1", "n2"));
    EXPECT_EQ(m.RewardId, "rew");
    EXPECT_THAT(m.PushBoxId, ElementsAre("p1"));
    EXPECT_THAT(m.NativeBannerId, ElementsAre("nb1", "nb2", "nb3"));
    EXPECT_TRUE(m.IsUseTestDev);
    EXPECT_EQ(m.ShareId, "sh");
    EXPECT_THAT(m.Areas, ElementsAre("CN", "HK"));
    EXPECT_EQ(m.DfSw, "1");
    EXPECT_EQ(m.ShareTitle, "title");
    EXPECT_EQ(m.ShareDesc, "desc");
    EXPECT_EQ(m.ShareTexturePath, "share.png");
    EXPECT_EQ(m.SwUrlTestLocal, "http://local/");
    EXPECT_EQ(RecordToJson(MiniGameInfo::FromJson(RecordToJson(m).dump(), "round trip")), RecordToJson(m));

    // The two hash codes cover both signs: a negative one has to keep its sign, and 2147483647 is
    // the largest value a signed 32-bit integer can hold.
    const VersionInfo v = VersionInfo::FromJson(R"({
        "ForceUpdateGame": true, "LatestGameVersion": "3.0", "InternalGameVersion": 30, "InternalResourceVersion": 31,
        "UpdatePrefixUri": "http://cdn/", "VersionListLength": 1024, "VersionListHashCode": -123456,
        "VersionListCompressedLength": 512, "VersionListCompressedHashCode": 2147483647})",
                                                "full.json");
    EXPECT_TRUE(v.ForceUpdateGame);
    EXPECT_EQ(v.LatestGameVersion, "3.0");
    EXPECT_EQ(v.InternalGameVersion, 30);
    EXPECT_EQ(v.InternalResourceVersion, 31);
    EXPECT_EQ(v.UpdatePrefixUri, "http://cdn/");
    EXPECT_EQ(v.VersionListLength, 1024);
    EXPECT_EQ(v.VersionListHashCode, -123456);
    EXPECT_EQ(v.VersionListCompressedLength, 512);
    EXPECT_EQ(v.VersionListCompressedHashCode, 2147483647);
}

// One text read into one record: either the properties that differ from the defaults, or the failure with the
// pieces its message must name.
struct Case {
    // Goes into the trace of each failure, where it tells which row of the table went wrong.
    const char* what;
    // Handed to FromJson as it stands, so it may be malformed or empty on purpose.
    std::string text;
    // An empty object is not the same as nullopt: it says that the read succeeds and leaves every
    // property at its default.
    std::optional<json> changes;      // nullopt: the read fails
    // Each piece is looked for on its own, so their order in the list says nothing about their
    // order in the message.
    std::vector<std::string> message;  // for a failure; the text's name is always expected too
};

// Runs a table of cases against one record type. A successful read is compared as a whole with the
// defaults plus the listed changes, so a property that changed without being listed fails too. A
// failed read must throw RecordError; an exception of another type isn't caught here and fails the
// whole test. Failures are recorded without leaving the loop, so one bad row doesn't hide the rows
// after it.
template <class R>
void CheckCases(const std::vector<Case>& cases) {
    // Held as a plain json, which makes the comparison below independent of member order.
    const json defaults = RecordToJson(R{});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(R::kRecordName) + ": " + c.what);
        if (c.changes) {
            try {
                json expected = defaults;
                // A merge patch replaces the named members and keeps the others: with
                // {"DevCompany": "A"} just that member differs from the defaults. Arrays are
                // replaced whole, not joined. A null in the changes would remove the member from
                // the expectation, and a misspelt name would add one that the record doesn't have,
                // so the comparison would fail.
                expected.merge_patch(*c.changes);
                EXPECT_EQ(json(RecordToJson(R::FromJson(c.text, "case.json"))), expected);
            } catch (const RecordError& e) {
                // A refusal is reported with the reader's own message, which names the member that
                // was not accepted.
                ADD_FAILURE() << "refused: " << e.what();
            }
        } else {
            try {
                R::FromJson(c.text, "case.json");
                // Reached only if FromJson returned, which is the failure in this branch.
                ADD_FAILURE() << "accepted";
            } catch (const RecordError& e) {
                // The second argument of FromJson has to appear in the message, so that a reader
                // of the log can tell which text was at fault; the record's name is required as
                // well.
                EXPECT_THAT(e.what(), HasSubstr("case.json"));
                EXPECT_THAT(e.what(), HasSubstr(R::kRecordName));
                for (auto& fragment : c.message) EXPECT_THAT(e.what(), HasSubstr(fragment));
            }
        }
    }
}

TEST(RecordsTest, BuildInfoMembersByExactNameAndType) {
    CheckCases<BuildInfo>({
        {"empty object keeps every default", "{}", json::object(), {}},
        {"a text lacking IsBaseGame, HealthTime and HeartbeatCdTime", R"({"DevCompany": "A", "TestMode": true})",
         json{{"DevCompany", "A"}, {"TestMode", true}}, {}},
        {"names are case-sensitive", R"({"isBaseGame": true, "devCompany": "x", "AGE": 3, "healthtime": 1})",
         json::object(), {}},
        {"unknown members are ignored, whatever their type",
         R"({"Publisher": "P", "Nested": {"IsBaseGame": true}, "List": [1, 2], "IsBaseGame": true})",
         json{{"IsBaseGame", true}}, {}},
        {"float from an integer", R"({"HealthTime": 3})", json{{"HealthTime", 3.0}}, {}},
        {"float from a decimal", R"({"HealthTime": 2.5})", json{{"HealthTime", 2.5}}, {}},
        {"int limits", R"({"Age": -2147483648, "InternalGameVersion": 2147483647})",
         json{{"Age", -2147483648LL}, {"InternalGameVersion", 2147483647}}, {}},
        {"int from a decimal", R"({"Age": 2.5})", std::nullopt, {"\"Age\"", "integer", "a decimal number"}},
        {"int from a whole decimal", R"({"HeartbeatCdTime": 20.0})", std::nullopt, {"\"HeartbeatCdTime\"", "integer"}},
        {"int from a string", R"({"Age": "8"})", std::nullopt, {"\"Age\"", "integer", "a string"}},
        {"int above 32 bits", R"({"Age": 2147483648})", std::nullopt, {"\"Age\"", "an integer from -2147483648 to 2147483647, got 2147483648"}},
        {"int below 32 bits", R"({"Age": -2147483649})", std::nullopt, {"\"Age\"", "an integer from -2147483648 to 2147483647, got -2147483649"}},
        {"int of the largest unsigned 64-bit number", R"({"Age": 18446744073709551615})", std::nullopt,
         {"\"Age\"", "an integer from -2147483648 to 2147483647, got 18446744073709551615"}},
        {"bool from a number", R"({"IsBaseGame": 1})", std::nullopt, {"\"IsBaseGame\"", "a boolean", "an integer"}},
        {"bool from a string", R"({"TestMode": "true"})", std::nullopt, {"\"TestMode\"", "a boolean", "a string"}},
        {"float out of float range", R"({"HealthTime": 1e39})", std::nullopt, {"\"HealthTime\"", "a number within float range, got 1e+39"}},
        {"float from a string", R"({"HealthTime": "3"})", std::nullopt, {"\"HealthTime\"", "a number", "a string"}},
        {"float from null", R"({"HealthTime": null})", std::nullopt, {"\"HealthTime\"", "a number", "null"}},
        {"string from a number", R"({"DevCompany": 5})", std::nullopt, {"\"DevCompany\"", "a string", "an integer"}},
        {"string from an array", R"({"SwUrl": ["http://a/"]})", std::nullopt, {"\"SwUrl\"", "a string", "an array"}},
        {"one wrong member fails the record with good ones around it",
         R"({"DevCompany": "A", "IsBaseGame": true, "Age": {}, "TestMode": true})", std::nullopt,
         {"\"Age\"", "an object"}},
        {"not JSON", R"({"Age": 1)", std::nullopt, {"not valid JSON at line 1"}},
        // Past a double: nlohmann-json calls it out_of_range, not parse_error; still a text that does not fit.
        {"number too large for a double", "{\n\"HealthTime\": 1e400}", std::nullopt,
         {"not valid JSON at line 2, column 19", "number overflow parsing '1e400'"}},
        {"empty text", "", std::nullopt, {"not valid JSON"}},
        {"trailing text", R"({"Age": 1} {"Age": 2})", std::nullopt, {"not valid JSON"}},
        {"an array", R"([{"Age": 1}])", std::nullopt, {"expected a JSON object", "an array"}},
        {"a string", R"("BuildInfo")", std::nullopt, {"expected a JSON object", "a string"}},
        {"null", "null", std::nullopt, {"expected a JSON object", "null"}},
    });
}

// An array property takes strings only, and one wrong element refuses it: ["a", 2] fails although
// its first element is good. A single string is not taken as an array of one, nor an array of one
// as a string. An empty array is valid and equals the default, which is why PushBoxId is missing
// from the expected changes of the first case.
TEST(RecordsTest, MiniGameInfoStringArrays) {
    CheckCases<MiniGameInfo>({
        {"arrays of strings", R"({"Areas": ["CN", "TW"], "NativeId": ["a"], "PushBoxId": []})",
         json{{"Areas", {"CN", "TW"}}, {"NativeId", {"a"}}}, {}},
        {"a text of one member", R"({"GameId": "g"})", json{{"GameId", "g"}}, {}},
        {"array from a string", R"({"Areas": "CN"})", std::nullopt, {"\"Areas\"", "an array of strings", "a string"}},
        {"array with a number", R"({"NativeId": ["a", 2]})", std::nullopt, {"\"NativeId\"", "an array of strings"}},
        {"array of arrays", R"({"Areas": [["CN"]]})", std::nullopt, {"\"Areas\"", "an array of strings"}},
        {"string from an array", R"({"GameId": ["g"]})", std::nullopt, {"\"GameId\"", "a string", "an array"}},
        {"bool from a string", R"({"IsUseTestDev": "false"})", std::nullopt, {"\"IsUseTestDev\"", "a boolean"}},
        {"case-sensitive", R"({"areas": ["CN"], "gameId": "g"})", json::object(), {}},
    });
}

// The hash codes are signed 32-bit integers. 4294967295 has the same 32 bits as -1, but it is
// refused and not wrapped round, so a text has to give such a hash code in its signed form. A
// boolean is not taken as 0 or 1 either.
TEST(RecordsTest, VersionInfoNumbers) {
    CheckCases<VersionInfo>({
        {"ints and a bool", R"({"ForceUpdateGame": true, "InternalResourceVersion": 12, "VersionListHashCode": -5})",
         json{{"ForceUpdateGame", true}, {"InternalResourceVersion", 12}, {"VersionListHashCode", -5}}, {}},
        {"int from a decimal", R"({"VersionListLength": 1.5})", std::nullopt, {"\"VersionListLength\"", "integer"}},
        {"int from a bool", R"({"InternalGameVersion": true})", std::nullopt, {"\"InternalGameVersion\"", "integer", "a boolean"}},
        {"hash code above 32 bits", R"({"VersionListCompressedHashCode": 4294967295})", std::nullopt,
         {"\"VersionListCompressedHashCode\"", "an integer from -2147483648 to 2147483647, got 4294967295"}},
        {"an array", "[]", std::nullopt, {"expected a JSON object"}},
    });
}

// Reads the configuration files of the source tree itself, so a change to their values can fail
// this test. FromJson ignores unknown members and keeps the default of absent ones, so a misspelt
// name would get through the read unnoticed. That is why the files are also parsed as plain JSON
// and their member names compared with the field tables.
TEST(RecordsTest, TheShippedTextsParse) {
    const BuildInfo b = BuildInfo::FromJson(ReadSourceFile("config/BuildInfo.json"), "config/BuildInfo.json");
    EXPECT_TRUE(b.IsBaseGame);
    EXPECT_TRUE(b.TestMode);
    EXPECT_EQ(b.HeartbeatCdTime, 20);
    // The source tree's configuration points at the loopback address, not at a remote host.
    EXPECT_THAT(b.SwUrl, HasSubstr("127.0.0.1"));
    EXPECT_FALSE(b.UseAssetBundle) << "the source tree runs from its resources folders";
    // Nothing in it is left out or misspelt: every member names a property.
    json shipped = json::parse(ReadSourceFile("config/BuildInfo.json"));
    for (auto& [key, value] : shipped.items()) EXPECT_THAT(FieldNames<BuildInfo>(), testing::Contains(key));
    // The keys of a parsed object are distinct and the loop has shown each to be a property, so
    // equal counts mean that none is left out: 21 members for 21 fields.
    EXPECT_EQ(shipped.size(), BuildInfo::Fields().size());

    const MiniGameInfo m = MiniGameInfo::FromJson(ReadSourceFile("config/MiniGameInfo.json"), "config/MiniGameInfo.json");
    // Only its presence is checked, so the id itself can change without touching the test.
    EXPECT_FALSE(m.GameId.empty());
    json shippedMini = json::parse(ReadSourceFile("config/MiniGameInfo.json"));
    for (auto& [key, value] : shippedMini.items()) EXPECT_THAT(FieldNames<MiniGameInfo>(), testing::Contains(key));
    // The same reasoning as for BuildInfo, here with 18 fields.
    EXPECT_EQ(shippedMini.size(), MiniGameInfo::Fields().size());
}

}  // namespace
