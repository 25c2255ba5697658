#include "engine/Utf16.h"

#include <gtest/gtest.h>

#include <string>

using engine::Utf16::LoneSurrogates;
namespace Utf16 = engine::Utf16;

// Well-formed text of every length goes both ways unchanged under either policy.
TEST(Utf16, WellFormedTextRoundTrips) {
    const std::string text = "A\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x9A\x97";  // A, é, 中, 🚗
    const std::u16string units = u"A\u00E9\u4E2D\U0001F697";
    for (const auto policy : {LoneSurrogates::Replace, LoneSurrogates::Keep}) {
        EXPECT_EQ(Utf16::FromUtf8(text, policy), units);
        EXPECT_EQ(Utf16::ToUtf8(units, policy), text);
    }
    EXPECT_EQ(Utf16::FromUtf8Strict(text), units);
}

TEST(Utf16, MalformedBytesAndLoneSurrogates) {
    struct Case {
        std::string bytes;
        std::u16string replaced;  // FromUtf8, Replace
        std::u16string kept;      // FromUtf8, Keep
    };
    const Case cases[] = {
        {"a\xFF" "b", u"a\uFFFDb", u"a\uFFFDb"},                      // not a lead byte
        {"\xC0\xAF", u"\uFFFD\uFFFD", u"\uFFFD\uFFFD"},                // overlong '/'
        {"\xE4\xB8", u"\uFFFD\uFFFD", u"\uFFFD\uFFFD"},                // cut at the end
        {"\xE4" "a", u"\uFFFDa", u"\uFFFDa"},                          // bad continuation
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD", std::u16string(1, char16_t(0xD800))},    // encoded surrogate
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        EXPECT_EQ(Utf16::FromUtf8(c.bytes), c.replaced);
        EXPECT_EQ(Utf16::FromUtf8(c.bytes, LoneSurrogates::Keep), c.kept);
        EXPECT_FALSE(Utf16::FromUtf8Strict(c.bytes).has_value());
    }

    // A unit string with surrogates out of pairs: Replace loses them to U+FFFD, Keep brings them back.
    const std::u16string lone = {u'x', char16_t(0xDC00), char16_t(0xD83D), u'y', char16_t(0xD83D)};
    EXPECT_EQ(Utf16::ToUtf8(lone), "x\xEF\xBF\xBD\xEF\xBF\xBDy\xEF\xBF\xBD");
    EXPECT_EQ(Utf16::ToUtf8(lone, LoneSurrogates::Keep), "x\xED\xB0\x80\xED\xA0\xBDy\xED\xA0\xBD");
    EXPECT_EQ(Utf16::FromUtf8(Utf16::ToUtf8(lone, LoneSurrogates::Keep), LoneSurrogates::Keep), lone);
}
