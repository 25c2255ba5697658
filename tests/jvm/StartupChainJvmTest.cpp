// The start-up chain against a Java host: the real binary with the reference host in its JVM, answering
// InitAdSdkAtFirst, GetAppType and PrivacyPolicy each way, every route to the garage (one game process, and so
// one JVM, per case).
#include <gmock/gmock.h>

#include <algorithm>
#include <string>
#include <vector>

#include "JvmTestSupport.h"
#include "e2e/VeloraRun.h"

using e2e::ReadTrace;
using e2e::RunVelora;
using e2e::TempDir;
using ::testing::ElementsAreArray;

namespace {

TEST(StartupChainJvmTest, EveryRouteWithAJavaHost) {
    if (const std::string skip = jvmtest::NoJdkReason(); !skip.empty()) GTEST_SKIP() << skip;
    struct Case {
        const char* what;
        std::vector<std::string> properties;  // of the reference host
        bool consentInForm;                   // the game's own form asks (its agree clicked by the script)
        std::vector<std::string> route;       // from the privacy procedure to the garage's
    };
    const std::vector<std::string> kTail{"Splash", "Health", "Preload", "ChangeScene", "Menu"};
    auto route = [&](std::vector<std::string> head) {
        head.insert(head.end(), kTail.begin(), kTail.end());
        return head;
    };
    const std::vector<Case> cases{
        {"splash ad first", {"initAdSdkAtFirst=true", "appType=1"}, false, route({"Privacy", "SplashAd", "Login"})},
        {"switch on", {"initAdSdkAtFirst=false", "appType=1"}, false, route({"Privacy", "Login", "SplashAd"})},
        {"switch off", {"initAdSdkAtFirst=false", "appType=0"}, false, route({"Privacy", "Login"})},
        {"a host whose privacy page fails", {"fail=PrivacyPolicy", "appType=0"}, true, route({"Privacy", "Login"})},
        {"a host whose splash ad fails", {"initAdSdkAtFirst=true", "fail=ShowSplashAd"}, false,
         route({"Privacy", "SplashAd", "Login"})},
        {"consent refused by the host's page", {"privacyAgree=false"}, false, {"Privacy"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        std::vector<std::string> args{"--headless", "--data-dir", (dir / "data").string(), "--trace",
                                      (dir / "trace.jsonl").string(), "--host-jvm", jvmtest::kHostJar, "--host-class",
                                      jvmtest::kReferenceHost, "--seconds", "12"};
        for (const std::string& p : c.properties) args.insert(args.end(), {"--host-jvm-option", "-Dvelora.host." + p});
        if (c.consentInForm) args.insert(args.end(), {"--script", VELORA_SOURCE_DIR "/scripts/consent.jsonl"});
        const e2e::RunResult run = RunVelora(args, dir);
        ASSERT_EQ(run.Code(), 0) << run.Describe();
        std::vector<std::string> procedures;
        bool privacyForm = false;
        for (const auto& line : ReadTrace(dir / "trace.jsonl")) {
            const std::string type = line.value("type", "");
            if (type == "procedure") procedures.push_back(line.value("name", "").substr(std::string("VeloraGame.Procedure").size()));
            privacyForm |= type == "form" && line.value("name", "") == "UI/UIForms/PrivacyForm";
        }
        const auto privacy = std::find(procedures.begin(), procedures.end(), "Privacy");
        EXPECT_THAT(std::vector<std::string>(privacy, procedures.end()), ElementsAreArray(c.route));
        EXPECT_EQ(privacyForm, c.consentInForm);
    }
}

}  // namespace
