#include "engine/Utf16.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/Utf8.h"

using engine::Utf16::LoneSurrogates;
namespace Utf16 = engine::Utf16;
namespace Utf8 = engine::Utf8;

// The one UTF-8 reader, one sequence at a time: what it reads at the start of the bytes, and what the rest of the
// engine makes of the whole text (the first bad byte, the code points with U+FFFD for each bad byte).
TEST(Utf8, DecodesWellFormedSequencesAndNothingElse) {
    constexpr std::uint32_t F = Utf8::kReplacement;
    struct Case {
        const char* name;
        std::string bytes;
        std::optional<std::uint32_t> cp;  // Decode at 0; its length is the whole of bytes when there is one
        std::optional<std::uint32_t> generalized;
        std::vector<std::uint32_t> codePoints;
    };
    const Case cases[] = {
        {"one byte", "A", 0x41, 0x41, {0x41}},
        {"NUL", std::string(1, '\0'), 0, 0, {0}},
        {"last one-byte", "\x7F", 0x7F, 0x7F, {0x7F}},
        {"first two-byte", "\xC2\x80", 0x80, 0x80, {0x80}},
        {"two bytes", "\xC3\xA9", 0xE9, 0xE9, {0xE9}},
        {"last two-byte", "\xDF\xBF", 0x7FF, 0x7FF, {0x7FF}},
        {"first three-byte", "\xE0\xA0\x80", 0x800, 0x800, {0x800}},
        {"three bytes", "\xE4\xB8\xAD", 0x4E2D, 0x4E2D, {0x4E2D}},
        {"just below the surrogates", "\xED\x9F\xBF", 0xD7FF, 0xD7FF, {0xD7FF}},
        {"just above the surrogates", "\xEE\x80\x80", 0xE000, 0xE000, {0xE000}},
        {"first four-byte", "\xF0\x90\x80\x80", 0x10000, 0x10000, {0x10000}},
        {"four bytes", "\xF0\x9F\x9A\x97", 0x1F697, 0x1F697, {0x1F697}},
        {"last code point", "\xF4\x8F\xBF\xBF", 0x10FFFF, 0x10FFFF, {0x10FFFF}},
        {"overlong two-byte", "\xC0\xAF", {}, {}, {F, F}},
        {"overlong NUL", "\xC0\x80", {}, {}, {F, F}},
        {"overlong three-byte", "\xE0\x9F\xBF", {}, {}, {F, F, F}},
        {"overlong four-byte", "\xF0\x8F\xBF\xBF", {}, {}, {F, F, F, F}},
        {"first encoded surrogate", "\xED\xA0\x80", {}, 0xD800, {F, F, F}},
        {"last encoded surrogate", "\xED\xBF\xBF", {}, 0xDFFF, {F, F, F}},
        {"past U+10FFFF", "\xF4\x90\x80\x80", {}, {}, {F, F, F, F}},
        {"lead of values past U+10FFFF", "\xF5\x80\x80\x80", {}, {}, {F, F, F, F}},
        {"five-byte lead", "\xF8\x88\x80\x80\x80", {}, {}, {F, F, F, F, F}},
        {"not a lead byte", "\xFF", {}, {}, {F}},
        {"cut two-byte", "\xC3", {}, {}, {F}},
        {"cut three-byte", "\xE4\xB8", {}, {}, {F, F}},
        {"cut four-byte", "\xF0\x9F\x9A", {}, {}, {F, F, F}},
        {"cut by a new sequence", "\xE4\xC3\xA9", {}, {}, {F, 0xE9}},
        {"bad continuation", "\xE4" "a", {}, {}, {F, 0x61}},
        {"stray continuation", "\x80" "a", {}, {}, {F, 0x61}},
        {"stray continuations after a sequence", "\xC3\xA9\xA9", 0xE9, 0xE9, {0xE9, F}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::size_t n = 99;
        EXPECT_EQ(Utf8::Decode(c.bytes, 0, n), c.cp);
        const std::size_t sequence = c.cp ? n : 0;
        if (c.cp) {
            std::string written;
            Utf8::Append(written, *c.cp);
            EXPECT_EQ(c.bytes.substr(0, n), written);
        } else {
            EXPECT_EQ(n, 1u);  // a bad byte is skipped on its own
        }
        EXPECT_EQ(Utf8::DecodeGeneralized(c.bytes, 0, n), c.generalized);
        EXPECT_EQ(Utf8::CodePoints(c.bytes), c.codePoints);
        const bool valid = c.cp && sequence == c.bytes.size();
        EXPECT_EQ(Utf8::IsValid(c.bytes), valid);
        EXPECT_EQ(Utf8::FirstInvalid("ok" + c.bytes), valid ? std::string_view::npos : c.cp ? 2 + sequence : 2);
        EXPECT_EQ(Utf16::FromUtf8Strict(c.bytes).has_value(), valid);
    }
    // Past the start: a sequence in the middle, and one cut by the end of the text.
    std::size_t n = 0;
    EXPECT_EQ(Utf8::Decode("a\xE4\xB8\xAD" "b", 1, n), 0x4E2Du);
    EXPECT_EQ(n, 3u);
    EXPECT_FALSE(Utf8::Decode("a\xE4\xB8\xAD", 2, n));
    EXPECT_EQ(Utf8::FirstInvalid(""), std::string_view::npos);
}

// A text cut to a byte budget never ends inside a code point, and keeps what fits whole.
TEST(Utf8, PrefixCutsBetweenCodePoints) {
    struct Case {
        std::string text;
        std::size_t maxBytes;
        std::string prefix;
    };
    const Case cases[] = {
        {"abc", 5, "abc"},
        {"abc", 2, "ab"},
        {"abc", 0, ""},
        {"a\xE4\xB8\xAD", 4, "a\xE4\xB8\xAD"},
        {"a\xE4\xB8\xAD", 3, "a"},
        {"a\xE4\xB8\xAD", 1, "a"},
        {"\xF0\x9F\x9A\x97\xF0\x9F\x9A\x97", 7, "\xF0\x9F\x9A\x97"},
        {"\xE4\xB8\xAD", 2, ""},
        {"a\x80\x80\x80" "b", 3, "a\x80\x80"},  // bad bytes count one by one
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf8::Prefix(c.text, c.maxBytes), c.prefix) << testing::PrintToString(c.text) << " to " << c.maxBytes;
}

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
