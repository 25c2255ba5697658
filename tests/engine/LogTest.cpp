// Log lines: what outside input puts into a line can neither start another line nor make one without end; the
// debug level is off by default, on only when asked, and never formatted while off.
#include <gtest/gtest.h>

#include <string>

#include <fmt/format.h>

#include "engine/Log.h"

namespace {

struct Counted {
    int* formats;
};

}  // namespace

template <>
struct fmt::formatter<Counted> : fmt::formatter<std::string> {
    auto format(const Counted& c, fmt::format_context& ctx) const {
        ++*c.formats;
        return fmt::formatter<std::string>::format("counted", ctx);
    }
};

namespace {

TEST(LogTest, DebugLinesReachTheSinksOnlyWhileTurnedOn) {
    ASSERT_FALSE(engine::Log::DebugEnabled()) << "off by default";
    engine::LogCapture capture;
    int formats = 0;
    engine::Log::Debug("device {0}", Counted{&formats});
    engine::Log::Info("shown");
    EXPECT_EQ(formats, 0) << "nothing is formatted for a line that goes nowhere";
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Lines()[0].level, engine::LogLevel::Info);

    engine::Log::SetDebugEnabled(true);
    engine::Log::Debug("device {0}", Counted{&formats});
    engine::Log::SetDebugEnabled(false);
    EXPECT_EQ(formats, 1);
    ASSERT_EQ(capture.Lines().size(), 2u);
    EXPECT_EQ(capture.Lines()[1].level, engine::LogLevel::Debug);
    EXPECT_EQ(capture.Lines()[1].text, "device counted");
    EXPECT_EQ(engine::LogLevelName(engine::LogLevel::Debug), "debug");
    engine::Log::Debug("after");
    EXPECT_EQ(capture.Lines().size(), 2u);
}

TEST(LogTest, ControlCharactersAndBrokenUtf8AreEscaped) {
    struct Case {
        std::string text, line;
    };
    const Case cases[] = {
        {"plain text, 中文 and ü stay", "plain text, 中文 and ü stay"},
        {"forged\n[error] line", "forged\\n[error] line"},
        {"a\r\tb", "a\\r\\tb"},
        {std::string("nul\0byte", 8), "nul\\u0000byte"},
        {"\x1B[31mred", "\\u001B[31mred"},
        {"del\x7F and c1 \xC2\x85", "del\\u007F and c1 \\u0085"},
        {"bad \xFF byte and cut \xE4\xB8", "bad \\xFF byte and cut \\xE4\\xB8"},
        {"back\\slash stays", "back\\slash stays"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(engine::LogLine(c.text), c.line);
    }
}

TEST(LogTest, LongTextsAreCutAtACharacterWithTheirLength) {
    const std::size_t max = engine::kMaxLogLineCharacters;
    EXPECT_EQ(engine::LogLine(std::string(max, 'a')), std::string(max, 'a'));
    EXPECT_EQ(engine::LogLine(std::string(max + 1, 'a')), std::string(max, 'a') + "… (1001 bytes)");
    // Three bytes a character: cut after the 1,000th character, never inside one.
    std::string chinese;
    for (std::size_t i = 0; i < max + 5; ++i) chinese += "车";
    EXPECT_EQ(engine::LogLine(chinese), chinese.substr(0, 3 * max) + "… (3015 bytes)");
    // An escape is kept whole or not at all.
    EXPECT_EQ(engine::LogLine(std::string(max - 1, 'a') + "\n"), std::string(max - 1, 'a') + "… (1000 bytes)");
    // 8 MB become one short line.
    const std::string huge(8 << 20, 'x');
    EXPECT_EQ(engine::LogLine(huge).size(), max + std::string("… (8388608 bytes)").size());
}

TEST(LogTest, SinksGetTheLineAsWritten) {
    engine::LogCapture log;
    engine::Log::Warning("Message OnLogin(\"{0}\") dropped", "x\n[info] forged");
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text, "Message OnLogin(\"x\\n[info] forged\") dropped");
}

}  // namespace
