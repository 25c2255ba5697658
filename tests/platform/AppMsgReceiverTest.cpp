// The message receiver, fed the way the host feeds it: Engine::PostMessage to "Corvane" by method name with one
// text. Yes/no parsing with odd texts, consent with any text, rewards and payments fired only at the end of the
// frame the message arrived in (one event per message), and the refusals of empty items.
#include "platform/AppMsgReceiver.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "PlatformTestSupport.h"
#include "frame/Events/PaymentEndEventArgs.h"
#include "frame/Events/RewardedVideoAdEventArgs.h"
#include "framework/ReferencePool.h"

using platformtest::PlatformWorld;
using testing::ElementsAre;
using testing::IsEmpty;
using VeloraGame::AppMsgReceiver;
using VeloraGame::PaymentEndEventArgs;
using VeloraGame::RewardedVideoAdEventArgs;

namespace {

// Runs a function in its Update.
struct UpdateProbe : engine::Component {
    std::function<void()> onUpdate;
    void Update() override {
        if (onUpdate) onUpdate();
    }
};

std::vector<std::string> Warnings(const engine::LogCapture& log) {
    std::vector<std::string> lines;
    for (const auto& l : log.Lines())
        if (l.level == engine::LogLevel::Warning) lines.push_back(l.text);
    return lines;
}

TEST(AppMsgReceiverTest, YesNoMessagesReadTrueInAnyCaseWithBlanksAndEverythingElseAsFalse) {
    struct Case {
        const char* text;
        bool value;
    };
    const std::vector<Case> cases{
        {"true", true},  {"True", true},   {"TRUE", true},  {"tRuE", true},   {" true ", true}, {"\ttrue\r\n", true},
        {"false", false}, {"False", false}, {"", false},     {"1", false},     {"yes", false},   {"0", false},
        {"truee", false}, {"t rue", false}, {"真", false},   {"是的", false},  {"true!", false}, {"\"true\"", false},
        // Unicode white space around counts as white space: the ideographic, no-break and em spaces.
        {"\u3000true\u3000", true}, {"\u00A0TRUE", true}, {"True\u2003\n", true},
        // Not white space: a zero-width space, a cut sequence, an overlong space.
        {"\u200Btrue", false}, {"true\xE3\x80", false}, {"\xC0\xA0true", false},
        // Not UTF-8 at all, so not white space either (nor dropped): an encoded surrogate, a value past U+10FFFF,
        // a stray continuation byte; white space beyond them is still trimmed.
        {"true\xED\xA0\x80", false}, {"\xED\xBF\xBF true", false}, {"\xF4\x90\x80\x80true", false},
        {"true\xF5\x80\x80\x80 ", false}, {"\x80true", false}, {"\u3000\xE3true\u3000", false},
    };
    PlatformWorld world;
    for (const Case& c : cases) {
        world.Events().clear();
        world.engine.PostMessage("Corvane", "OnLogin", c.text);
        world.engine.PostMessage("Corvane", "OnSplashAdFinish", c.text);
        world.Run(2);
        const std::string v = c.value ? "true" : "false";
        EXPECT_THAT(world.EventTexts(), ElementsAre("LoginCompleteEventArgs {\"Success\":" + v + "}",
                                                    "ShowSplashAdFinishedEventArgs {\"IsFinished\":" + v + "}"))
            << '"' << c.text << '"';
    }
    EXPECT_THAT(Warnings(world.log), IsEmpty());
}

TEST(AppMsgReceiverTest, ConsentIsGivenWhateverTheText) {
    PlatformWorld world;
    for (const char* text : {"", "false", "拒绝", "  "}) world.engine.PostMessage("Corvane", "OnPrivacyAgreed", text);
    world.Run(2);
    EXPECT_EQ(world.EventTexts(), std::vector<std::string>(4, R"(PrivacyEventArgs {"IsAgree":true})"));
    AppMsgReceiver* receiver = world.root->GetComponent<AppMsgReceiver>();
    for (const auto& e : world.Events()) EXPECT_EQ(e.sender, receiver);
}

// Rewards and payments are taken and fired at the end of the frame the message arrived in, after every Update of
// that frame; subscribers get them in the next frame. Each message gives its own event.
TEST(AppMsgReceiverTest, RewardsAndPaymentsAreFiredAtTheEndOfTheFrameOneEventPerMessage) {
    struct Message {
        const char* method;
        const char* text;
    };
    struct Case {
        const char* name;
        std::uint64_t (*acquired)();  // events of the kind taken from the pool so far
        std::vector<Message> messages;
        std::vector<std::string> events;
    };
    const std::vector<Case> cases{
        {"rewards",
         [] { return framework::ReferencePool::Info<RewardedVideoAdEventArgs>().acquireCount; },
         {{"OnRewardedVideoAdSuccess", "GetFreeCoin"},
          {"OnRewardedVideoAdSuccess", "GetFreeCoin"},
          {"OnRewardedVideoAdFail", "金币×100"}},
         {R"(RewardedVideoAdEventArgs {"Args":"GetFreeCoin","IsSuccess":true})",
          R"(RewardedVideoAdEventArgs {"Args":"GetFreeCoin","IsSuccess":true})",
          R"(RewardedVideoAdEventArgs {"Args":"金币×100","IsSuccess":false})"}},
        {"payments",
         [] { return framework::ReferencePool::Info<PaymentEndEventArgs>().acquireCount; },
         {{"OnPaySuccess", "p1"}, {"OnPayFail", "订单 2"}, {"OnPaySuccess", "p1"}},
         {R"(PaymentEndEventArgs {"IsSuccess":true,"PayId":"p1"})",
          R"(PaymentEndEventArgs {"IsSuccess":false,"PayId":"订单 2"})",
          R"(PaymentEndEventArgs {"IsSuccess":true,"PayId":"p1"})"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlatformWorld world;
        const std::uint64_t before = c.acquired();
        std::uint64_t duringUpdate = 0;
        auto* probe = world.engine.CreateObject("Probe")->AddComponent<UpdateProbe>();
        probe->onUpdate = [&] { duringUpdate = c.acquired(); };

        for (const Message& m : c.messages) world.engine.PostMessage("Corvane", m.method, m.text);
        world.Run(1);
        const std::uint64_t messageFrame = world.Frame();
        EXPECT_EQ(duringUpdate, before);  // not taken while the frame's Updates run
        EXPECT_EQ(c.acquired(), before + c.messages.size());
        EXPECT_THAT(world.Events(), IsEmpty());
        world.Run(1);
        EXPECT_EQ(world.EventTexts(), c.events);
        for (const auto& e : world.Events()) EXPECT_EQ(e.frame, messageFrame + 1);
    }
}

TEST(AppMsgReceiverTest, EmptyRewardItemsAndPayIdsAreRefusedWithTheirWarnings) {
    PlatformWorld world;
    for (const char* message : {"OnRewardedVideoAdSuccess", "OnRewardedVideoAdFail", "OnPaySuccess", "OnPayFail"})
        world.engine.PostMessage("Corvane", message, "");
    world.Run(3);
    EXPECT_THAT(world.Events(), IsEmpty());
    EXPECT_THAT(Warnings(world.log), ElementsAre("发放支付奖励【null or empty】失败.", "发放激励奖励【null or empty】失败.",
                                                 "支付【null or empty】失败.", "支付【null or empty】失败."));
}

TEST(AppMsgReceiverTest, BannerAndFullScreenMessagesAreTakenAndDoNothing) {
    PlatformWorld world;
    world.engine.PostMessage("Corvane", "OnBannerAdSuccess", "whatever");
    world.engine.PostMessage("Corvane", "OnFullScreeAdSuccess", "");
    world.Run(3);
    EXPECT_THAT(world.Events(), IsEmpty());
    EXPECT_THAT(Warnings(world.log), IsEmpty());  // the engine warns about messages nobody takes
}

}  // namespace
