// The switch text scrambler and the enumeration conversions of the online layer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/Log.h"
#include "framework/Language.h"
#include "online/EnumUtility.h"
#include "online/SwitchKey.h"
#include "online/XORUtil.h"

using engine::LogCapture;
using engine::LogLevel;
using framework::Language;
using VeloraGame::EnumUtility;
using VeloraGame::XORUtil;

namespace {

// 13 ASCII letters and 2 CJK characters, the form of the key shared with the switch server.
const std::u16string kKey = u"AbcdEfghIjklM\u8F66\u9053";

// The switch and the key are static state of XORUtil, shared by all tests in the process. SetUp
// puts both in a known state and TearDown restores them, so a test may turn scrambling off or drop
// the key without cleaning up.
class ScramblerTest : public testing::Test {
protected:
    void SetUp() override {
        XORUtil::enable = true;
        ASSERT_TRUE(XORUtil::SetKey(kKey));
    }
    void TearDown() override {
        XORUtil::enable = true;
        XORUtil::ClearKey();
    }
};

TEST_F(ScramblerTest, KnownValues) {
    struct Case { std::u16string in, out; };
    // Each unit is XORed with the key unit at its position modulo 15. For "a" that is 0x61 ^ 0x41
    // = 0x20, and for "AA" the units are 0 and 0x41 ^ 0x62 = 0x23. The 0xFFFF row shows that all
    // 16 bits take part, giving 0xFFBE.
    const Case cases[] = {
        {u"", u""},
        // Zero units give the key itself; the 16th unit uses key unit 0 again.
        {std::u16string(15, u'\0'), kKey},
        {std::u16string(16, u'\0'), kKey + u"A"},
        {u"a", std::u16string(1, char16_t(0x20))},
        {u"AA", std::u16string{char16_t(0), char16_t(u'A' ^ u'b')}},
        {std::u16string(1, char16_t(0xFFFF)), std::u16string(1, char16_t(0xFFFF ^ u'A'))},
    };
    for (const auto& c : cases) {
        const auto out = XORUtil::Encrypt(c.in);
        // Encrypt returns an optional, and this fatal check must come before it is dereferenced.
        // XOR is its own inverse, so Decrypt has to lead from the expected output back to the
        // input.
        ASSERT_TRUE(out);
        EXPECT_EQ(*out, c.out);
        EXPECT_EQ(XORUtil::Decrypt(c.out), c.in);
    }
}

TEST_F(ScramblerTest, RoundTripKeepsEveryUnit) {
    // The texts hold a surrogate pair, lone surrogates and a zero unit, since units are scrambled
    // one by one without regard to characters. The zero at index 4 becomes the key's E. A result
    // handled as a zero-terminated string or converted to UTF-8 on the way could lose such units.
    const std::u16string texts[] = {
        u"{\"ok\":1,\"url\":\"http://127.0.0.1/region\"}",
        u"省份\U0001F697城市, beyond the basic plane and longer than one key length",
        std::u16string{char16_t(0xD800), u'x', char16_t(0xDFFF), char16_t(0x0001), char16_t(0x0000)},
    };
    for (const auto& t : texts) {
        const auto scrambled = XORUtil::Encrypt(t);
        ASSERT_TRUE(scrambled);
        EXPECT_EQ(scrambled->size(), t.size());
        EXPECT_NE(*scrambled, t);
        EXPECT_EQ(XORUtil::Decrypt(scrambled), t);
    }
    // Unit i depends only on unit i and i mod 15.
    const std::u16string repeated = u"0123456789abcde0123456789abcde";
    const auto s = XORUtil::Encrypt(repeated);
    ASSERT_TRUE(s);
    // For example, units 0 and 15 are both '0' and both meet key unit A, so each becomes 0x30 ^
    // 0x41 = 0x71.
    EXPECT_EQ(s->substr(0, 15), s->substr(15));
}

TEST_F(ScramblerTest, MissingInputAndMissingKeyGiveMissingResult) {
    // A missing input gives a missing result even with a valid key, unlike an empty text, which
    // gives an empty text.
    EXPECT_EQ(XORUtil::Encrypt(std::nullopt), std::nullopt);
    EXPECT_EQ(XORUtil::Decrypt(std::nullopt), std::nullopt);

    // Without a key the text is neither passed through nor scrambled with a default: the result is
    // missing, and the logged error names the setting to fill in.
    XORUtil::ClearKey();
    LogCapture log;
    EXPECT_EQ(XORUtil::Decrypt(u"data"), std::nullopt);
    EXPECT_TRUE(log.Contains(LogLevel::Error, XORUtil::KeySetting));
}

TEST_F(ScramblerTest, DisabledPassesInputThrough) {
    XORUtil::enable = false;
    EXPECT_EQ(XORUtil::Encrypt(u"plain"), u"plain");
    EXPECT_EQ(XORUtil::Decrypt(u"plain"), u"plain");
    // The switch must be looked at before the key, or turning scrambling off would still fail
    // where no key is set.
    XORUtil::ClearKey();
    EXPECT_EQ(XORUtil::Decrypt(u"plain"), u"plain");
}

TEST_F(ScramblerTest, BadKeysAreRefusedAndTheOldKeyStays) {
    LogCapture log;
    // The key must have exactly 15 units: this one has 5 and the next has 16.
    EXPECT_FALSE(XORUtil::SetKey(u"short"));
    EXPECT_FALSE(XORUtil::SetKey(kKey + u"x"));
    EXPECT_FALSE(XORUtil::SetKeyUtf8("AbcdEfghIjklM\xE8\xBD"));      // cut sequence
    // Counted loosely, 13 letters, the surrogate and the x make 15 units, so the length alone
    // would let this key pass; the decoder has to refuse the surrogate.
    EXPECT_FALSE(XORUtil::SetKeyUtf8("AbcdEfghIjklM\xED\xA0\x80x"));  // encoded surrogate
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "key not changed"));
    EXPECT_EQ(XORUtil::KEY(), kKey);
}

TEST_F(ScramblerTest, KeyComesFromTheSetting) {
    // The last argument makes setenv replace a value already present. The new value takes effect
    // through ReloadKeySetting, so that call must follow every change to the environment.
    ASSERT_EQ(setenv(XORUtil::KeySetting, "ZyxwVutsRqpoN\xE8\xBD\xA6\xE9\x81\x93", 1), 0);
    XORUtil::ReloadKeySetting();
    EXPECT_EQ(XORUtil::KEY(), u"ZyxwVutsRqpoN\u8F66\u9053");

    // Without the environment, the build's setting (in a development build the development key); it has the
    // key's form. A release build without the setting has none and says so once.
    ASSERT_EQ(unsetenv(XORUtil::KeySetting), 0);
    LogCapture log;
    XORUtil::ReloadKeySetting();
    EXPECT_EQ(XORUtil::KEY(), XORUtil::BuildKey());
    // Without a build key, the rest of the test has nothing to inspect, so this branch checks the
    // single warning and returns.
    if (XORUtil::BuildKey().empty()) {
        EXPECT_FALSE(VeloraGame::IsDevelopmentBuild());
        EXPECT_EQ(log.Lines().size(), 1u);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "this release build has no scrambling key"));
        return;
    }
    EXPECT_TRUE(log.Lines().empty());
    // The loops index up to 14, so the size check has to be fatal. They test the form only, 13
    // ASCII units and then two from 0x4E00 up, so that any properly formed build key passes.
    ASSERT_EQ(XORUtil::BuildKey().size(), XORUtil::KeyLength);
    for (size_t i = 0; i < 13; ++i) EXPECT_LT(XORUtil::BuildKey()[i], 0x80) << i;
    for (size_t i = 13; i < 15; ++i) EXPECT_GE(XORUtil::BuildKey()[i], 0x4E00) << i;
}

// One rule for the game and the developer's server: the environment, else the build setting, else (only in a
// development build, whose built-in key is not empty) the development key; a release build without either has
// none.
TEST(SwitchKeyTest, TheEnvironmentThenTheBuildThenOnlyInDevelopmentTheBuiltInKey) {
    using VeloraGame::SwitchKeySource;
    struct Case {
        const char* environment;
        const char* build;
        const char* development;
        const char* key;
        SwitchKeySource source;
    };
    // An empty environment value counts as unset and falls through to the build setting. The
    // sources come in as arguments, so the order can be tested for release and development alike
    // without touching the real environment.
    for (const Case& c : {Case{"EnvKey", "BuildKey", "DevKey", "EnvKey", SwitchKeySource::Environment},
                          Case{"", "BuildKey", "DevKey", "BuildKey", SwitchKeySource::BuildSetting},
                          Case{nullptr, "BuildKey", "", "BuildKey", SwitchKeySource::BuildSetting},
                          Case{nullptr, "", "DevKey", "DevKey", SwitchKeySource::DevelopmentDefault},
                          Case{nullptr, "", "", "", SwitchKeySource::None},
                          Case{"", "", "", "", SwitchKeySource::None}}) {
        // A std::string must not be built from a null pointer, so an unset environment gets a
        // label of its own.
        SCOPED_TRACE(std::string(c.environment ? c.environment : "(unset)") + " / " + c.build + " / " + c.development);
        const auto found = VeloraGame::LookUpSwitchKey(c.environment, c.build, c.development);
        EXPECT_EQ(found.utf8, c.key);
        EXPECT_EQ(found.source, c.source);
    }
}

// The range has to be checked on the full int before narrowing: 264 is 8 modulo 256 and would
// otherwise pass for a valid code. Code 50 is accepted and 51 gives zero.
TEST(EnumUtilityTest, IntConvertToEnumGivesZeroForUnknownCodes) {
    struct Case { int code; Language expected; };
    const Case cases[] = {
        {0, Language::Unspecified},  {8, Language::ChineseSimplified}, {14, Language::English},
        {50, Language::Vietnamese},  {51, Language::Unspecified},       {-1, Language::Unspecified},
        {8 + 256, Language::Unspecified},  // would wrap onto ChineseSimplified in 8 bits
    };
    for (const auto& c : cases)
        EXPECT_EQ(EnumUtility<Language>::IntConvertToEnum(c.code), c.expected) << c.code;
}

TEST(EnumUtilityTest, NamesAndIntegers) {
    EXPECT_EQ(EnumUtility<Language>::EnumConvertToInt(Language::Vietnamese), 50);
    EXPECT_EQ(EnumUtility<Language>::EnumConvertToString(Language::ChineseTraditional), "ChineseTraditional");
    // The cast makes a value without a name, and the result is then missing rather than an empty
    // string or a number.
    EXPECT_EQ(EnumUtility<Language>::EnumConvertToString(static_cast<Language>(200)), std::nullopt);
    EXPECT_EQ(EnumUtility<Language>::StringConvertToEnum("Japanese"), Language::Japanese);
}

TEST(EnumUtilityTest, StringConvertToEnumLogsFailuresAndGivesZero) {
    // Names must match exactly: letter case, a trailing space, an empty string and an unknown name
    // all fail. The capture is created anew in each round, so a single line is expected every
    // time.
    for (const auto* bad : {"english", "English ", "", "Klingon"}) {
        LogCapture log;
        EXPECT_EQ(EnumUtility<Language>::StringConvertToEnum(bad), Language::Unspecified) << bad;
        ASSERT_EQ(log.Lines().size(), 1u) << bad;
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
        // rfind with position 0 tests for a prefix: the message must begin with the rejected name
        // in its place, and what follows the colon is left open.
        EXPECT_EQ(log.Lines()[0].text.rfind(std::string("转换枚举") + bad + "失败:", 0), 0u) << log.Lines()[0].text;
    }
    LogCapture log;
    EXPECT_EQ(EnumUtility<Language>::StringConvertToEnum(std::nullopt), Language::Unspecified);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "转换枚举失败:"));
}

}  // namespace
