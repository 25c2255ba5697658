// JSON text with strings of any UTF-16 unit: the escape codec, the reader and writer built on it, the
// application's JSON helper behind the framework's JSON utility, and the scrambled switch text carried through
// JSON both ways.
#include <gmock/gmock.h>

#include <fstream>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "app/ApplicationTypes.h"
#include "framework/BaseComponent.h"
#include "framework/JsonUtility.h"
#include "online/AppJsonHelper.h"
#include "online/Utf16Json.h"
#include "online/XORUtil.h"

using framework::JsonError;
using framework::Utility::Json;
using ::testing::HasSubstr;
using VeloraGame::JsonTextError;
using VeloraGame::XORUtil;
namespace Utf16Json = VeloraGame::Utf16Json;

namespace {

// Takes the units as numbers because a u"" literal cannot spell an unpaired surrogate. The list
// carries its own length, so a 0x0000 unit counts as content and does not end the text.
std::u16string Units(std::initializer_list<char16_t> units) { return std::u16string(units); }

// One text per class of unit value, and the token the writer gives it.
struct UnitClass {
    // Used only in failure messages, to tell which row of the loop failed.
    const char* name;
    std::u16string units;
    // The whole JSON token as UTF-8 bytes, with the enclosing quotes, so it can be spliced
    // straight into an expected object text.
    std::string token;
};
const UnitClass kUnitClasses[] = {
    {"ASCII", u"Ab~ /", "\"Ab~ /\""},
    {"quote and backslash", u"\"\\", "\"\\u0022\\u005c\""},
    {"BMP CJK", u"车道", "\"\xE8\xBD\xA6\xE9\x81\x93\""},
    {"surrogate pair", u"\U0001F697", "\"\xF0\x9F\x9A\x97\""},
    {"lone high", Units({0xD800}), "\"\\ud800\""},
    {"lone low", Units({0xDFFF}), "\"\\udfff\""},
    {"high at the end", Units({u'a', 0xDBFF}), "\"a\\udbff\""},
    {"low before high", Units({0xDC00, 0xD800}), "\"\\udc00\\ud800\""},
    {"control", Units({0x01, u'\n', 0x1F, 0x7F}), "\"\\u0001\\u000a\\u001f\\u007f\""},
    {"0x0000", Units({0x0000}), "\"\\u0000\""},
    {"0xFFFF", Units({0xFFFF}), "\"\xEF\xBF\xBF\""},
    {"empty", u"", "\"\""},
};

TEST(Utf16JsonTest, StringsRoundTripForEveryClassOfUnit) {
    for (const auto& c : kUnitClasses) {
        EXPECT_EQ(Utf16Json::QuoteString(c.units), c.token) << c.name;
        EXPECT_EQ(Utf16Json::UnquoteString(c.token), c.units) << c.name;
        // Inside a tree, as a member, both ways.
        nlohmann::ordered_json tree{{"data", Utf16Json::UnitsToText(c.units)}};
        // The tree holds the units in the text form made by UnitsToText, so a lone surrogate must
        // survive Dump and Parse in that form before TextToUnits turns it back.
        const std::string text = Utf16Json::Dump(tree);
        EXPECT_EQ(text, "{\"data\":" + c.token + "}") << c.name;
        EXPECT_EQ(Utf16Json::TextToUnits(Utf16Json::Parse(text)["data"].get<std::string>()), c.units) << c.name;
    }
    // What has no unpaired surrogate is plain JSON that nlohmann-json reads to the same text.
    EXPECT_EQ(nlohmann::json::parse(Utf16Json::QuoteString(u"车\U0001F697\"\x01")).get<std::string>(),
              "车\xF0\x9F\x9A\x97\"\x01");
    EXPECT_THROW(nlohmann::json::parse("\"\\ud800\"").dump(), nlohmann::json::parse_error);
}

// The reader accepts more spellings than the writer produces: the short escapes, an escaped slash,
// and hex digits in either case.
TEST(Utf16JsonTest, ReadingTakesEveryJsonEscape) {
    struct Case {
        std::string token;
        std::u16string units;
    };
    const Case cases[] = {
        {R"("\"\\\/\b\f\n\r\t")", u"\"\\/\b\f\n\r\t"},
        {R"("\u00e9\u00C9")", u"éÉ"},
        {R"("\ud83d\ude97")", u"\U0001F697"},  // two escapes make a pair
        {R"("\uD83Dx")", Units({0xD83D, u'x'})},
        {"\"\\u0000a\"", Units({0, u'a'})},
    };
    for (const auto& c : cases) EXPECT_EQ(Utf16Json::UnquoteString(c.token), c.units) << c.token;
}

// Offsets are zero-based bytes, and white space is skipped before a fault is placed. In {"a" 1}
// the name takes bytes 1 to 3 and the space byte 4, so the missing colon is reported at 5. With
// 600 opening brackets, those at 0 to 511 fill the 512 levels and the one at 512 fails.
TEST(Utf16JsonTest, MalformedTextsNameTheOffsetAndTheFault) {
    struct Case {
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"\"abc", "offset 0: the string has no closing quote"},
        {"\"a\\x\"", "offset 2: unknown escape \\x"},
        {"\"\\u12\"", "offset 1: expected four hexadecimal digits after \\u"},
        {"\"a\nb\"", "offset 2: control character 0x0a in a string"},
        {"\"\xFF\"", "offset 1: the string is not UTF-8 here"},
        {"\"\xED\xA0\x80\"", "offset 1: the string is not UTF-8 here"},  // a surrogate is written as an escape only
        {"\"\xE8\xBD\"", "offset 1: the string is not UTF-8 here"},
        {"{\"a\" 1}", "offset 5: expected ':' after the member name"},
        {"{\"a\":1,}", "offset 7: expected a member name"},
        {"{\"a\":1 \"b\":2}", "offset 7: expected ',' or '}' after a member"},
        {"[1,]", "offset 3: expected a JSON value"},
        {"[1 2]", "offset 3: expected ',' or ']' after an element"},
        {"01", "offset 1: unexpected text after the JSON value"},
        {"1.", "offset 2: expected a digit after the decimal point"},
        {"-", "offset 1: expected a digit in the number"},
        {"1e+", "offset 3: expected a digit in the exponent"},
        {"tru", "offset 0: expected a JSON value"},
        {"{} x", "offset 3: unexpected text after the JSON value"},
        {"", "offset 0: expected a JSON value, got the end of the text"},
        {std::string(600, '['), "offset 512: nested deeper than 512 levels"},
    };
    for (const auto& c : cases) {
        try {
            (void)Utf16Json::Parse(c.text);
            // A non-fatal failure, so the remaining cases still run when one text is wrongly
            // accepted.
            ADD_FAILURE() << c.text << ": no error";
        } catch (const JsonTextError& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.message)) << c.text;
        }
    }
    // UnquoteString wants exactly one token: even a single space after the closing quote is an
    // error.
    EXPECT_THROW(Utf16Json::UnquoteString("\"a\" "), JsonTextError);
}

TEST(Utf16JsonTest, TreesKeepOrderTypesAndNesting) {
    // Starts with a UTF-8 byte order mark and a space, both of which the reader must skip.
    // 18446744073709551615 is the largest unsigned 64-bit value, so it must stay an integer and
    // not fall back to a float.
    const std::string text = "\xEF\xBB\xBF {\"z\": 1, \"a\": [true, false, null, -2, 18446744073709551615, 0.5, 1e3],"
                             " \"m\": {\"\\u0000\": \"\", \"k\": {}}, \"e\": []}";
    const nlohmann::ordered_json tree = Utf16Json::Parse(text);
    EXPECT_EQ(tree["a"][3].type(), nlohmann::json::value_t::number_integer);
    EXPECT_EQ(tree["a"][4].type(), nlohmann::json::value_t::number_unsigned);
    EXPECT_EQ(tree["a"][6].type(), nlohmann::json::value_t::number_float);
    // The names keep their order, z before a, and 1e3 comes back as 1000.0 because it was read as
    // a float.
    EXPECT_EQ(Utf16Json::Dump(tree),
              "{\"z\":1,\"a\":[true,false,null,-2,18446744073709551615,0.5,1000.0],\"m\":{\"\\u0000\":\"\",\"k\":{}},\"e\":[]}");
    // The same as nlohmann-json writes where it can.
    EXPECT_EQ(Utf16Json::Dump(tree), tree.dump());
    // Plain nlohmann::json sorts its keys, so a comes before b whatever the order in the
    // initializer.
    EXPECT_EQ(Utf16Json::Dump(nlohmann::json{{"b", 1}, {"a", "x"}}), "{\"a\":\"x\",\"b\":1}");
    // A binary value has no JSON spelling, so Dump must throw.
    EXPECT_THROW(Utf16Json::Dump(nlohmann::ordered_json::binary({1, 2})), JsonTextError);
}

// The envelope of the switch server's answer, with the scrambled text as UTF-16 units.
struct Envelope {
    int code = 0;
    std::string msg;
    // Expected to travel as one JSON string, not as an array of numbers.
    std::u16string data;
};
// The order of the members here is the order in the written text, which the tests compare
// literally.
void to_json(nlohmann::ordered_json& j, const Envelope& e) { j = {{"code", e.code}, {"msg", e.msg}, {"data", e.data}}; }
// value() falls back to its default only when the key is absent. A key that is present with the
// wrong type, null included, makes it throw, and the Failures test relies on that.
void from_json(const nlohmann::ordered_json& j, Envelope& e) {
    e.code = j.value("code", 0);
    e.msg = j.value("msg", std::string());
    // at() throws on an absent key, so the check is what makes data optional; without the key,
    // e.data is left as it was.
    if (j.contains("data")) j.at("data").get_to(e.data);
}

// The JSON helper and the XOR key are set through static calls and outlive a single test, so each
// test installs both and TearDown clears both.
class AppJsonHelperTest : public testing::Test {
protected:
    void SetUp() override {
        Json::SetJsonHelper(std::make_unique<VeloraGame::AppJsonHelper>());
        // A fatal failure here keeps the test body from running without a key.
        ASSERT_TRUE(XORUtil::SetKey(kKey));
    }
    void TearDown() override {
        Json::SetJsonHelper(nullptr);
        XORUtil::ClearKey();
    }
    // Fifteen units, the last two outside ASCII, so the scrambling also changes high bytes.
    const std::u16string kKey = u"AbcdEfghIjklM\u8F66\u9053";
};

TEST_F(AppJsonHelperTest, ScrambledTextsTravelThroughJsonBothWays) {
    // For every class of unit, the plain text whose scrambled form is exactly that class.
    for (const auto& c : kUnitClasses) {
        std::u16string plain(c.units.size(), u'\0');
        // XOR undoes itself, so applying the key to the wanted result gives the plain text to
        // start from. For the lone high row, 0xD800 ^ 'A' (0x41) is 0xD841, and Encrypt turns that
        // back into 0xD800. The rows have at most five units, so the key repeats only in the
        // game-info text below.
        for (size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<char16_t>(c.units[i] ^ kKey[i % kKey.size()]);
        const auto scrambled = XORUtil::Encrypt(plain);
        ASSERT_TRUE(scrambled);
        ASSERT_EQ(*scrambled, c.units) << c.name;

        const std::string text = Json::ToJson(Envelope{200, "ok", *scrambled});
        EXPECT_EQ(text, "{\"code\":200,\"msg\":\"ok\",\"data\":" + c.token + "}") << c.name;
        const Envelope back = Json::ToObject<Envelope>(text);
        EXPECT_EQ(back.code, 200);
        EXPECT_EQ(XORUtil::Decrypt(back.data), plain) << c.name;
    }

    // A whole game-info text, longer than the key.
    const std::u16string info = u"{\"ok\":1,\"url\":\"http://127.0.0.1:8080/region?省份=\U0001F697\",\"ivc\":1}";
    const std::string text = Json::ToJson(Envelope{0, "", *XORUtil::Encrypt(info)});
    EXPECT_EQ(XORUtil::Decrypt(Json::ToObject<Envelope>(text).data), info);
}

TEST_F(AppJsonHelperTest, RecordsAndTrees) {
    // Undeclared keys are skipped, absent ones keep their defaults.
    const Envelope e = Json::ToObject<Envelope>(R"({"extra": [1, {"x": 2}], "code": 7})");
    EXPECT_EQ(e.code, 7);
    EXPECT_EQ(e.msg, "");
    EXPECT_TRUE(e.data.empty());

    // A generic tree is written as the JSON it holds and read as itself.
    const nlohmann::ordered_json tree{{"opCode", 1}, {"data", {{"id", "g1"}, {"ip", nullptr}}}};
    EXPECT_EQ(Json::ToJson(tree), R"({"opCode":1,"data":{"id":"g1","ip":null}})");
    EXPECT_EQ(Json::ToObject<nlohmann::ordered_json>(Json::ToJson(tree)), tree);
    // The sorted tree type can be asked for as well as the ordered one.
    EXPECT_EQ(Json::ToObject<nlohmann::json>(R"({"b":[1,2]})")["b"][1], 2);
}

TEST_F(AppJsonHelperTest, Failures) {
    try {
        (void)Json::ToObject<Envelope>("{\"code\": ");
        ADD_FAILURE() << "no error";
    } catch (const JsonError& e) {
        // Offset 9 is the end of this nine-byte text, where the value should begin. The reader's
        // own message is kept inside the JsonError.
        EXPECT_THAT(e.what(), HasSubstr("not a JSON text: offset 9: expected a JSON value"));
    }
    // A key whose JSON type does not fit its field makes the whole text unusable.
    for (const char* text : {R"({"code": "7"})", R"({"data": 5})", R"({"msg": null})"}) {
        try {
            (void)Json::ToObject<Envelope>(text);
            ADD_FAILURE() << text << ": no error";
        } catch (const JsonError& e) {
            EXPECT_THAT(e.what(), HasSubstr("the JSON does not fit the record")) << text;
        }
    }
    // The overload taking a runtime type is unsupported, so it throws even for a well-formed text.
    try {
        (void)Json::ToObject(typeid(Envelope), "{}");
        ADD_FAILURE() << "no error";
    } catch (const framework::NotSupportedError& e) {
        EXPECT_STREQ(e.what(), "ToObject(Type objectType, string json)");
    }
    // Without a helper, ToJson must throw rather than write anything. TearDown then clears the
    // helper a second time.
    Json::SetJsonHelper(nullptr);
    EXPECT_THROW((void)Json::ToJson(1), std::logic_error);
}

TEST(JsonHelperSettingTest, TheRootObjectNamesTheHelperByType) {
    VeloraGame::RegisterApplicationTypes();
    // The launch scene names the application's helper.
    std::ifstream in(VELORA_SOURCE_DIR "/assets/Scenes/Launch.json");
    const auto scene = nlohmann::json::parse(in);
    std::string named;
    // Walks the components of each root object; a root without any yields an empty array and is
    // passed over.
    for (const auto& root : scene.at("objects"))
        for (const auto& c : root.value("components", nlohmann::json::array()))
            if (c.value("type", "") == "framework.BaseComponent") named = c.at("fields").value("jsonHelperTypeName", "");
    EXPECT_EQ(named, "VeloraGame.AppJsonHelper");

    engine::Engine engine(engine::EngineOptions{VELORA_FIXTURES_DIR "/engine/assets", ""});
    // The object is switched off before the component is added, so that the type name is already
    // set when activation wakes the component. Setting it on an active object would come too late.
    auto awaken = [&](const std::string& typeName) {
        engine::SceneObject* o = engine.CreateObject("Root");
        o->SetActive(false);
        auto* base = o->AddComponent<framework::BaseComponent>();
        base->jsonHelperTypeName = typeName;
        o->SetActive(true);
        engine.Destroy(o);
        engine.Frame(1.0 / 60);
    };
    awaken(named);
    // The cast gives null both for no helper and for one of another type, so this checks the
    // concrete type that was created.
    EXPECT_NE(dynamic_cast<VeloraGame::AppJsonHelper*>(Json::GetJsonHelper()), nullptr);

    // Capturing starts after the first awakening, so the error found below belongs to the unknown
    // name.
    engine::LogCapture log;
    awaken("VeloraGame.NoSuchHelper");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "BaseComponent.jsonHelperTypeName: 'VeloraGame.NoSuchHelper' is no registered JSON helper type"));
    EXPECT_NE(Json::GetJsonHelper(), nullptr) << "the helper in place stays";
    // This test has no fixture to clean up after it, so it removes the helper itself.
    Json::SetJsonHelper(nullptr);
}

}  // namespace
