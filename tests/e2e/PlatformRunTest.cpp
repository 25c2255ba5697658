// The shipped launch scene run headless against the desktop's substitute host (no host method at all): the ad
// component starts and attaches its receiver, scripted requests reach the host and fail with their warnings and
// host trace lines, the fallbacks and test switches report what a host would, host messages arrive at "Corvane",
// and quitting through the ad component ends the run as the application's own quit.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "VeloraRun.h"

using nlohmann::json;
using namespace e2e;

namespace {

std::vector<json> OfType(const std::vector<json>& trace, const std::string& type) {
    std::vector<json> lines;
    for (const json& line : trace)
        if (line.value("type", "") == type) lines.push_back(line);
    return lines;
}

std::string Dump(const std::vector<json>& lines) {
    std::string text;
    for (const json& l : lines) text += l.dump() + "\n";
    return text;
}

bool Logged(const std::vector<json>& trace, const std::string& level, const std::string& text) {
    for (const json& l : OfType(trace, "log"))
        if (l.value("level", "") == level && l.value("text", "") == text) return true;
    return false;
}

TEST(PlatformRunTest, TheLaunchSceneRunsOnTheSubstituteHostWithEveryFallback) {
    TempDir dir;
    // The shipped build with real (not simulated) ads, so TestMode grants the reward itself.
    json build = json::parse(ReadFile(fs::path(VELORA_SOURCE_DIR) / "config/BuildInfo.json"));
    build["TestMode"] = true;
    build["SimAd"] = false;
    WriteFile(dir / "BuildInfo.json", build.dump());
    const std::string ad = "VeloraGame.AdComponent";
    const std::vector<json> script{
        {{"at", 0.5}, {"call", {ad, "ShowSplashAd"}}},
        {{"at", 0.6}, {"call", {ad, "ShowRewardedVideoAd", "GetFreeCoin"}}},
        {{"at", 0.7}, {"call", {ad, "Pay", 6, "p1", "n", "d"}}},
        {{"at", 0.8}, {"call", {ad, "PrivacyPolicy", "personal", false}}},
        {{"at", 0.9}, {"message", {"Corvane", "OnLogin", " TRUE "}}},
        {{"at", 1.0}, {"message", {"Corvane", "OnRewardedVideoAdSuccess", "GetFreeCoin"}}},
        {{"at", 1.5}, {"call", {ad, "Quit"}}},
    };
    std::string scriptText;
    for (const json& line : script) scriptText += line.dump() + "\n";
    WriteFile(dir / "script.jsonl", scriptText);

    RunResult run = RunVelora({"--headless", "--seconds", "5", "--data-dir", (dir / "data").string(), "--trace",
                               (dir / "trace.jsonl").string(), "--build-info", (dir / "BuildInfo.json").string(),
                               "--script", (dir / "script.jsonl").string()},
                              dir);
    ASSERT_EQ(run.Code(), 0) << run.Describe();
    const std::vector<json> trace = ReadTrace(dir / "trace.jsonl");

    EXPECT_TRUE(Logged(trace, "info", "添加AppMsgReceiver到Corvane.")) << Dump(trace);
    EXPECT_TRUE(Logged(trace, "warning",
                       "调用Android层参数为【|6|p1|n|d】的方法【Pay】时发生错误：the substitute host has no method "
                       "Pay(ILjava/lang/String;Ljava/lang/String;Ljava/lang/String;)V,使用默认返回值:False"));
    EXPECT_TRUE(Logged(trace, "info", "允许Lumo退出？：True，返回值为：0"));

    std::vector<std::string> host;
    for (const json& l : OfType(trace, "host"))
        host.push_back(l.value("method", "") + " " + l.value("args", "") + " " + (l.value("ok", true) ? "ok" : "failed"));
    // The start-up asks for the first-start consent first; the substitute host cannot show it, so the chain
    // opens the privacy form and waits there for the rest of the run.
    EXPECT_THAT(host, testing::ElementsAre("PrivacyPolicy |privacy|True failed", "ShowSplashAd  failed", "ShowRewardedVideoAd |GetFreeCoin failed",
                                           "Pay |6|p1|n|d failed", "PrivacyPolicy |personal|False failed",
                                           "AllowLumoQuit  failed"));

    std::vector<std::string> events;
    for (const json& l : OfType(trace, "event")) {
        const std::string name = l.value("class", "");
        if (name.find("Load") == 0) continue;  // the launch's resource events
        events.push_back(name + " " + l["fields"].dump());
    }
    EXPECT_THAT(events, testing::ElementsAre(R"(ShowSplashAdFinishedEventArgs {"IsFinished":true})",
                                             R"(RewardedVideoAdEventArgs {"Args":"GetFreeCoin","IsSuccess":true})",
                                             R"(PaymentEndEventArgs {"IsSuccess":true,"PayId":"p1"})",
                                             R"(LoginCompleteEventArgs {"Success":true})",
                                             R"(RewardedVideoAdEventArgs {"Args":"GetFreeCoin","IsSuccess":true})"))
        << Dump(trace);

    bool privacyOpened = false;
    for (const json& l : OfType(trace, "form"))
        privacyOpened |= l.value("name", "") == "UI/UIForms/PrivacyForm" && l.value("op", "") == "open";
    EXPECT_TRUE(privacyOpened) << Dump(OfType(trace, "form"));

    const std::vector<json> quits = OfType(trace, "quit");
    ASSERT_EQ(quits.size(), 1u) << Dump(trace);
    EXPECT_EQ(quits[0].value("kind", ""), "application");
    EXPECT_LT(quits[0].value("t", 99.0), 2.0);
}

}  // namespace
