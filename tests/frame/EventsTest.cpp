#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <functional>
#include <memory>
#include <set>

#include "engine/Log.h"
#include "frame/Events/AppChangeEventArgs.h"
#include "frame/Events/HeartbeatValidEventArgs.h"
#include "frame/Events/LoginCompleteEventArgs.h"
#include "frame/Events/PaymentEndEventArgs.h"
#include "frame/Events/PrivacyEventArgs.h"
#include "frame/Events/RewardedVideoAdEventArgs.h"
#include "frame/Events/ShowSplashAdFinishedEventArgs.h"
#include "framework/EventPool.h"

using namespace VeloraGame;
using framework::EventHandler;
using framework::EventPool;
using framework::GameEventArgs;
using framework::ReferencePool;
using nlohmann::json;

namespace {

TEST(EventsTest, EachClassHasItsOwnIdAndName) {
    const std::vector<std::pair<std::unique_ptr<GameEventArgs>, int>> events = [] {
        std::vector<std::pair<std::unique_ptr<GameEventArgs>, int>> v;
        v.emplace_back(std::make_unique<ShowSplashAdFinishedEventArgs>(), ShowSplashAdFinishedEventArgs::EventId);
        v.emplace_back(std::make_unique<AppChangeEventArgs>(), AppChangeEventArgs::EventId);
        v.emplace_back(std::make_unique<HeartbeatValidEventArgs>(), HeartbeatValidEventArgs::EventId);
        v.emplace_back(std::make_unique<PaymentEndEventArgs>(), PaymentEndEventArgs::EventId);
        v.emplace_back(std::make_unique<PrivacyEventArgs>(), PrivacyEventArgs::EventId);
        v.emplace_back(std::make_unique<RewardedVideoAdEventArgs>(), RewardedVideoAdEventArgs::EventId);
        v.emplace_back(std::make_unique<LoginCompleteEventArgs>(), LoginCompleteEventArgs::EventId);
        return v;
    }();
    const std::vector<std::string> names{"ShowSplashAdFinishedEventArgs", "AppChangeEventArgs", "HeartbeatValidEventArgs",
                                         "PaymentEndEventArgs",           "PrivacyEventArgs",   "RewardedVideoAdEventArgs",
                                         "LoginCompleteEventArgs"};
    std::set<int> ids;
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].first->Id(), events[i].second);
        EXPECT_EQ(events[i].first->Name(), names[i]);
        ids.insert(events[i].second);
    }
    EXPECT_EQ(ids.size(), events.size());
}

// Fill sets every payload value, Fields reports them under their payload names, and Clear resets exactly the
// classes whose recycled instances must not carry an old result.
TEST(EventsTest, FillFieldsAndClear) {
    struct Case {
        std::function<std::unique_ptr<GameEventArgs>()> filled;
        json fields;
        json afterClear;
    };
    const std::vector<Case> cases{
        {[] {
             auto e = std::make_unique<ShowSplashAdFinishedEventArgs>();
             e->Fill(true);
             EXPECT_TRUE(e->IsFinished());
             return e;
         },
         {{"IsFinished", true}},
         {{"IsFinished", false}}},
        {[] {
             auto e = std::make_unique<AppChangeEventArgs>();
             e->Fill(true);
             EXPECT_TRUE(e->IsShow());
             EXPECT_TRUE(e->isShow);
             return e;
         },
         {{"isShow", true}},
         {{"isShow", true}}},
        {[] {
             auto e = std::make_unique<HeartbeatValidEventArgs>();
             e->Fill(true);
             EXPECT_TRUE(e->Valid());
             return e;
         },
         {{"Valid", true}},
         {{"Valid", true}}},
        {[] {
             auto e = std::make_unique<PaymentEndEventArgs>();
             e->Fill("vip_month", true);
             EXPECT_TRUE(e->IsSuccess());
             EXPECT_EQ(e->PayId(), "vip_month");
             return e;
         },
         {{"IsSuccess", true}, {"PayId", "vip_month"}},
         {{"IsSuccess", false}, {"PayId", ""}}},
        {[] {
             auto e = std::make_unique<PrivacyEventArgs>();
             e->Fill(true);
             EXPECT_TRUE(e->IsAgree());
             return e;
         },
         {{"IsAgree", true}},
         {{"IsAgree", true}}},
        {[] {
             auto e = std::make_unique<RewardedVideoAdEventArgs>();
             e->Fill("double_coins", true);
             EXPECT_TRUE(e->IsSuccess());
             EXPECT_EQ(e->Args(), "double_coins");
             return e;
         },
         {{"IsSuccess", true}, {"Args", "double_coins"}},
         {{"IsSuccess", false}, {"Args", ""}}},
        {[] {
             auto e = std::make_unique<LoginCompleteEventArgs>();
             e->Fill(true);
             EXPECT_TRUE(e->Success());
             return e;
         },
         {{"Success", true}},
         {{"Success", true}}},
    };
    for (const Case& c : cases) {
        auto e = c.filled();
        SCOPED_TRACE(std::string(e->Name()));
        EXPECT_EQ(e->Fields(), c.fields);
        e->Clear();
        EXPECT_EQ(e->Fields(), c.afterClear);
    }
}

class PooledEventsTest : public ::testing::Test {
protected:
    void Deliver() {
        ++frame;
        pool.Update();
    }
    std::atomic<std::uint64_t> frame{1};
    EventPool pool{frame};
};

TEST_F(PooledEventsTest, RecycledResultEventsStartWithoutTheOldResult) {
    int delivered = 0;
    auto count = [](void* sender, const GameEventArgs&) { ++*static_cast<int*>(sender); };
    pool.Subscribe(RewardedVideoAdEventArgs::EventId, EventHandler::Of(count));
    pool.Subscribe(PaymentEndEventArgs::EventId, EventHandler::Of(count));

    auto* reward = ReferencePool::Acquire<RewardedVideoAdEventArgs>();
    reward->Fill("revive", true);
    auto* payment = ReferencePool::Acquire<PaymentEndEventArgs>();
    payment->Fill("gold_pack", true);
    pool.Fire(&delivered, reward);
    pool.Fire(&delivered, payment);
    Deliver();
    ASSERT_EQ(delivered, 2);

    auto* reward2 = ReferencePool::Acquire<RewardedVideoAdEventArgs>();
    auto* payment2 = ReferencePool::Acquire<PaymentEndEventArgs>();
    EXPECT_EQ(reward2, reward);
    EXPECT_EQ(payment2, payment);
    EXPECT_FALSE(reward2->IsSuccess());
    EXPECT_EQ(reward2->Args(), "");
    EXPECT_FALSE(payment2->IsSuccess());
    EXPECT_EQ(payment2->PayId(), "");
    ReferencePool::Release(reward2);
    ReferencePool::Release(payment2);
}

TEST_F(PooledEventsTest, PaymentEndWithoutSubscriberIsReleasedWithoutEffect) {
    int others = 0;
    pool.Subscribe(RewardedVideoAdEventArgs::EventId, EventHandler::Of([](void* sender, const GameEventArgs&) {
        ++*static_cast<int*>(sender);
    }));
    const auto before = ReferencePool::Info<PaymentEndEventArgs>();
    engine::LogCapture log;

    auto* payment = ReferencePool::Acquire<PaymentEndEventArgs>();
    payment->Fill("gold_pack", true);
    pool.Fire(&others, payment);
    Deliver();

    EXPECT_EQ(others, 0);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(pool.QueuedCount(), 0u);
    const auto after = ReferencePool::Info<PaymentEndEventArgs>();
    EXPECT_EQ(after.releaseCount, before.releaseCount + 1);
    EXPECT_EQ(after.usingCount, before.usingCount);
}

}  // namespace
