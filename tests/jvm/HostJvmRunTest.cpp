// The real binary with a JVM host: `velora --host-jvm CLASSPATH --host-class NAME [--host-jvm-option OPT]...`.
#include <gmock/gmock.h>

#include "JvmTestSupport.h"
#include "e2e/VeloraRun.h"

using e2e::ReadTrace;
using e2e::RunVelora;
using e2e::TempDir;
using ::testing::HasSubstr;

namespace {

class HostJvmRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string skip = jvmtest::NoJdkReason();
        if (!skip.empty()) GTEST_SKIP() << skip;
    }
    std::vector<std::string> Args(std::vector<std::string> more) {
        std::vector<std::string> args{"--headless", "--frames", "5", "--data-dir", (dir / "data").string(),
                                      "--trace", (dir / "trace.jsonl").string()};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }
    bool TraceHasLog(const std::string& level, const std::string& fragment) {
        for (const auto& line : ReadTrace(dir / "trace.jsonl"))
            if (line.value("type", "") == "log" && line.value("level", "") == level &&
                line.value("text", "").find(fragment) != std::string::npos)
                return true;
        return false;
    }
    TempDir dir;
};

TEST_F(HostJvmRunTest, TheHostClassBecomesTheGamesHost) {
    auto r = RunVelora(Args({"--host-jvm", jvmtest::kHostJar, "--host-class", jvmtest::kReferenceHost}), dir);
    ASSERT_EQ(r.Code(), 0) << r.Describe();
    EXPECT_TRUE(TraceHasLog("info", "Host: jvm:com.velora.engine.ReferenceHost"));

    // JVM options reach the JVM: this class can only be made with the property set.
    const std::string cp = jvmtest::kClassPath;
    r = RunVelora(Args({"--host-jvm", cp, "--host-class", "com.velora.test.TestHost$RequiresProperty",
                        "--host-jvm-option", "-Dvelora.test.required=yes"}),
                  dir);
    EXPECT_EQ(r.Code(), 0) << r.Describe();
    r = RunVelora(Args({"--host-jvm", cp, "--host-class", "com.velora.test.TestHost$RequiresProperty"}), dir);
    EXPECT_EQ(r.Code(), 1) << r.Describe();
    EXPECT_TRUE(TraceHasLog("error", "velora.test.required is not yes"));
}

TEST_F(HostJvmRunTest, StartUpFailuresEndTheRunWithCodeOne) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> environment;
        const char* error;
    };
    const Case cases[] = {
        {{"--host-jvm", jvmtest::kHostJar, "--host-class", "com.example.Nope"}, {},
         "the host class com.example.Nope cannot be loaded from the class path"},
        {{"--host-jvm", jvmtest::kTestHostJar, "--host-class", "com.velora.test.TestHost"}, {},
         "the class com.velora.engine.VeloraPlayer cannot be loaded"},
        {{"--host-jvm", jvmtest::kHostJar, "--host-class", jvmtest::kReferenceHost, "--host-jvm-option", "-Xnonsense"}, {},
         "the JVM cannot be started"},
        {{"--host-jvm", jvmtest::kHostJar, "--host-class", jvmtest::kReferenceHost},
         {"VELORA_JVM_LIBRARY=/nonexistent/libjvm.so"},
         "no JVM library found"},
    };
    for (const auto& c : cases) {
        auto r = RunVelora(Args(c.args), dir, c.environment);
        EXPECT_EQ(r.Code(), 1) << c.error << ": " << r.Describe();
        EXPECT_THAT(r.err, HasSubstr(c.error));
        EXPECT_TRUE(TraceHasLog("error", c.error)) << c.error;
        // The game did not start its scene.
        for (const auto& line : ReadTrace(dir / "trace.jsonl")) EXPECT_NE(line.value("type", ""), "scene") << c.error;
    }
}

TEST_F(HostJvmRunTest, BadUsageEndsTheRunWithCodeTwo) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    const Case cases[] = {
        {{"--host-jvm", jvmtest::kHostJar}, "--host-jvm: expected --host-class NAME with it"},
        {{"--host-class", jvmtest::kReferenceHost}, "--host-class: expected --host-jvm CLASSPATH with it"},
        {{"--host-jvm-option", "-Dx=1"}, "--host-jvm-option: expected --host-jvm CLASSPATH and --host-class NAME"},
        {{"--host-jvm", jvmtest::kHostJar + ":/nonexistent/classes", "--host-class", jvmtest::kReferenceHost},
         "the class path entry '/nonexistent/classes' does not exist"},
    };
    for (const auto& c : cases) {
        auto r = RunVelora(Args(c.args), dir);
        EXPECT_EQ(r.Code(), 2) << c.error << ": " << r.Describe();
        EXPECT_THAT(r.err, HasSubstr(c.error));
    }
}

}  // namespace
