// The real binary with a JVM host: `velora --host-jvm CLASSPATH --host-class NAME [--host-jvm-option OPT]...`.
#include <gmock/gmock.h>

#include "JvmTestSupport.h"
#include "e2e/VeloraRun.h"

using e2e::ReadTrace;
using e2e::RunVelora;
using e2e::TempDir;
using ::testing::HasSubstr;

namespace {

// Runs the velora binary as a child process with a Java class as its host and judges each run from
// outside, by exit code, error output and trace file. The tests build their command line with
// Args, start it with RunVelora, then read the trace, either through TraceHasLog or line by line.
// Runs of one test share a temporary directory, so they also share the data directory and the
// trace path; a trace has to be examined before the next run starts. Exit code 0 stands for a
// finished run, 1 for a host that fails at start-up, 2 for a command line that is refused.
class HostJvmRunTest : public ::testing::Test {
protected:
    // GTEST_SKIP here also keeps the test body from running, so a machine without a JDK reports
    // the reason as a skip, not a row of failures.
    void SetUp() override {
        const std::string skip = jvmtest::NoJdkReason();
        if (!skip.empty()) GTEST_SKIP() << skip;
    }
    std::vector<std::string> Args(std::vector<std::string> more) {
        // The caller's options come last, so one that repeats a default has to win: the script
        // test passes --frames 40 after the 5 given here, because its calls are timed at 0.2 and
        // 0.3.
        std::vector<std::string> args{"--headless", "--frames", "5", "--data-dir", (dir / "data").string(),
                                      "--trace", (dir / "trace.jsonl").string()};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }
    bool TraceHasLog(const std::string& level, const std::string& fragment) {
        // The defaults given to value() let lines of other types, which may lack a level or text,
        // be passed over without an exception. The level must match exactly, the text only in
        // part.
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
    // This run and the next differ only in the property option, so the change from code 0 to code
    // 1 can come only from the option reaching the JVM.
    r = RunVelora(Args({"--host-jvm", cp, "--host-class", "com.velora.test.TestHost$RequiresProperty",
                        "--host-jvm-option", "-Dvelora.test.required=yes"}),
                  dir);
    EXPECT_EQ(r.Code(), 0) << r.Describe();
    r = RunVelora(Args({"--host-jvm", cp, "--host-class", "com.velora.test.TestHost$RequiresProperty"}), dir);
    EXPECT_EQ(r.Code(), 1) << r.Describe();
    EXPECT_TRUE(TraceHasLog("error", "velora.test.required is not yes"));
}

// Ad component operations called by the script reach the reference host through the Android platform; the trace
// shows each host call and the events of the host's answers.
TEST_F(HostJvmRunTest, ThePlatformsHostCallsGoThroughTheJvm) {
    // Without the test switches, every outcome comes from the host alone.
    auto build = nlohmann::json::parse(e2e::ReadFile(VELORA_SOURCE_DIR "/config/BuildInfo.json"));
    // The switches are changed in a copy inside the temporary directory, which --build-info then
    // names; the file in the source tree stays as it is.
    build["TestMode"] = false;
    build["SimAd"] = false;
    e2e::WriteFile(dir / "BuildInfo.json", build.dump());
    // Two calls share the time 0.2, and the ordered check on the host lines below expects them in
    // the order of the script.
    e2e::WriteFile(dir / "script.jsonl",
                   R"({"at": 0.2, "call": ["VeloraGame.AdComponent", "ShowRewardedVideoAd", "GetFreeCoin"]})" "\n"
                   R"({"at": 0.2, "call": ["VeloraGame.AdComponent", "Pay", 6, "p1", "n", "d"]})" "\n"
                   R"({"at": 0.3, "call": ["VeloraGame.AdComponent", "ShowBannerAd", true]})" "\n");
    auto r = RunVelora(Args({"--host-jvm", jvmtest::kHostJar, "--host-class", jvmtest::kReferenceHost, "--build-info",
                             (dir / "BuildInfo.json").string(), "--script", (dir / "script.jsonl").string(),
                             "--host-jvm-option", "-Dvelora.host.fail=ShowBannerAd",
                             // The host takes the first-start consent over and never answers: the start-up waits.
                             "--host-jvm-option", "-Dvelora.host.privacyAgree=false", "--frames", "40"}),
                       dir);
    ASSERT_EQ(r.Code(), 0) << r.Describe();
    std::vector<std::string> host, events;
    // Each line is taken by value because keys are erased from it. Time and frame would tie the
    // expected text to timing, and the type is already held in a variable.
    for (auto line : ReadTrace(dir / "trace.jsonl")) {
        const std::string type = line.value("type", "");
        for (const char* common : {"t", "frame", "type"}) line.erase(common);
        if (type == "host") host.push_back(line.dump());
        // Data table loading raises events of its own, which would otherwise have to be listed
        // among the answers of the host.
        if (type == "event" && line.value("class", "").find("LoadDataTable") == std::string::npos) events.push_back(line.dump());
    }
    // Order matters here: the privacy call belongs to start-up and precedes the script. Each
    // argument is written after a bar, so Pay with 6, p1, n and d reads |6|p1|n|d, and a true
    // becomes True. The JSON library sorts object keys, which makes comparing whole dumps
    // reliable.
    EXPECT_THAT(host, ::testing::ElementsAre(R"({"args":"|privacy|True","method":"PrivacyPolicy","ok":true})",
                                             R"({"args":"|GetFreeCoin","method":"ShowRewardedVideoAd","ok":true})",
                                             R"({"args":"|6|p1|n|d","method":"Pay","ok":true})",
                                             R"({"args":"|True","method":"ShowBannerAd","ok":false})"));
    // The order of the two answers is left open, but their number is not: the failed banner call
    // and the unanswered privacy call must add no event.
    EXPECT_THAT(events, ::testing::UnorderedElementsAre(
                            R"({"class":"RewardedVideoAdEventArgs","fields":{"Args":"GetFreeCoin","IsSuccess":true}})",
                            R"({"class":"PaymentEndEventArgs","fields":{"IsSuccess":true,"PayId":"p1"}})"));
    // A Java exception does not end the run, which returned 0 above. The platform logs the
    // arguments, the method and the exception, then goes on with False as the result.
    EXPECT_TRUE(TraceHasLog("warning", "调用Android层参数为【|True】的方法【ShowBannerAd】时发生错误：java.lang.IllegalStateException: "
                                       "ReferenceHost.ShowBannerAd fails as velora.host.fail asks,使用默认返回值:False"));
    // The host's own account of the calls.
    EXPECT_THAT(r.err, HasSubstr("ReferenceHost: Pay(6, \"p1\", \"n\", \"d\")"));
    EXPECT_THAT(r.err, HasSubstr("ReferenceHost:   sends Corvane.OnRewardedVideoAdSuccess(\"GetFreeCoin\")"));
}

TEST_F(HostJvmRunTest, StartUpFailuresEndTheRunWithCodeOne) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> environment;
        const char* error;
    };
    // Each case breaks another step: finding the host class, finding the engine's Java class
    // beside a host that does exist, starting the JVM with an option it rejects, and finding the
    // JVM library, whose path is overridden through the environment.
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
        // The message must reach the trace as well as the error output, so the trace has to be
        // open before the JVM is started.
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
    // The first three cases give an incomplete set of options. In the last the set is complete and
    // the first class path entry is valid, so the message has to name the one entry that is
    // missing.
    const Case cases[] = {
        {{"--host-jvm", jvmtest::kHostJar}, "--host-jvm: expected --host-class NAME with it"},
        {{"--host-class", jvmtest::kReferenceHost}, "--host-class: expected --host-jvm CLASSPATH with it"},
        {{"--host-jvm-option", "-Dx=1"}, "--host-jvm-option: expected --host-jvm CLASSPATH and --host-class NAME"},
        {{"--host-jvm", jvmtest::kHostJar + ":/nonexistent/classes", "--host-class", jvmtest::kReferenceHost},
         "the class path entry '/nonexistent/classes' does not exist"},
    };
    for (const auto& c : cases) {
        auto r = RunVelora(Args(c.args), dir);
        // Code 2 keeps a refused command line apart from the start-up failures above, which end
        // with 1.
        EXPECT_EQ(r.Code(), 2) << c.error << ": " << r.Describe();
        EXPECT_THAT(r.err, HasSubstr(c.error));
    }
}

}  // namespace
