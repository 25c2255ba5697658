// The log's debug level: off by default, on only when asked, and never formatted while off.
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

}  // namespace
