/*
 * Checks the event argument classes of the game, first as bare objects and then on their way
 * through an event pool. The bare checks cover ids, names, payloads and what Clear leaves behind.
 * The pooled ones acquire an event from ReferencePool, fill it, fire it and let Deliver run the
 * pool, after which the event is back in ReferencePool for the next Acquire. That reuse is why the
 * effect of Clear matters: a result left in place would show up in an unrelated later event.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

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
    // unique_ptr cannot be copied out of an initializer list, so a lambda fills the vector step by
    // step and the result can still be const.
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
    // Equal ids collapse in the set, so its size matches the number of events only if all ids
    // differ.
    std::set<int> ids;
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].first->Id(), events[i].second);
        EXPECT_EQ(events[i].first->Name(), names[i]);
        ids.insert(events[i].second);
    }
    EXPECT_EQ(ids.size(), events.size());
}

// Fill sets every payload value, Fields reports them under their payload names, and Clear resets exactly the
// classes whose recycled instances must not carry an old result. Every flag is filled both ways.
TEST(EventsTest, FillFieldsAndClear) {
    // One event class: filled makes an event, fills it and checks its getters, fields gives the
    // JSON expected for the same flag, and afterClear gives the JSON expected once Clear has run.
    struct Case {
        std::function<std::unique_ptr<GameEventArgs>(bool)> filled;
        std::function<json(bool)> fields;
        std::optional<json> afterClear;  // none: Clear keeps the fields
    };
    const std::vector<Case> cases{
        {[](bool flag) {
             auto e = std::make_unique<ShowSplashAdFinishedEventArgs>();
             e->Fill(flag);
             EXPECT_EQ(e->IsFinished(), flag);
             return e;
         },
         [](bool flag) { return json{{"IsFinished", flag}}; }, json{{"IsFinished", false}}},
        {[](bool flag) {
             auto e = std::make_unique<AppChangeEventArgs>();
             e->Fill(flag);
             EXPECT_EQ(e->IsShow(), flag);
             // This class also exposes the value as a member, and it is that spelling, with a
             // small i, that Fields reports.
             EXPECT_EQ(e->isShow, flag);
             return e;
         },
         [](bool flag) { return json{{"isShow", flag}}; }, std::nullopt},
        {[](bool flag) {
             auto e = std::make_unique<HeartbeatValidEventArgs>();
             e->Fill(flag);
             EXPECT_EQ(e->Valid(), flag);
             return e;
         },
         [](bool flag) { return json{{"Valid", flag}}; }, std::nullopt},
        {[](bool flag) {
             auto e = std::make_unique<PaymentEndEventArgs>();
             e->Fill("vip_month", flag);
             EXPECT_EQ(e->IsSuccess(), flag);
             EXPECT_EQ(e->PayId(), "vip_month");
             return e;
         },
         [](bool flag) { return json{{"IsSuccess", flag}, {"PayId", "vip_month"}}; },
         json{{"IsSuccess", false}, {"PayId", ""}}},
        {[](bool flag) {
             auto e = std::make_unique<PrivacyEventArgs>();
             e->Fill(flag);
             EXPECT_EQ(e->IsAgree(), flag);
             return e;
         },
         [](bool flag) { return json{{"IsAgree", flag}}; }, std::nullopt},
        {[](bool flag) {
             auto e = std::make_unique<RewardedVideoAdEventArgs>();
             e->Fill("double_coins", flag);
             EXPECT_EQ(e->IsSuccess(), flag);
             EXPECT_EQ(e->Args(), "double_coins");
             return e;
         },
         [](bool flag) { return json{{"IsSuccess", flag}, {"Args", "double_coins"}}; },
         json{{"IsSuccess", false}, {"Args", ""}}},
        {[](bool flag) {
             auto e = std::make_unique<LoginCompleteEventArgs>();
             e->Fill(flag);
             EXPECT_EQ(e->Success(), flag);
             return e;
         },
         [](bool flag) { return json{{"Success", flag}}; }, std::nullopt},
    };
    for (const Case& c : cases) {
        // The true pass is the one that proves a reset, since a cleared flag looks the same as one
        // filled with false. The false pass shows that Fill does not simply set the flag.
        for (bool flag : {true, false}) {
            auto e = c.filled(flag);
            SCOPED_TRACE(std::string(e->Name()) + (flag ? " true" : " false"));
            EXPECT_EQ(e->Fields(), c.fields(flag));
            e->Clear();
            // Without an afterClear value the event must still report what it was filled with: a
            // HeartbeatValidEventArgs filled with true keeps Valid true.
            EXPECT_EQ(e->Fields(), c.afterClear.value_or(c.fields(flag)));
        }
    }
}

// A bare event pool with a frame counter that the test moves by hand, so no engine is needed.
class PooledEventsTest : public ::testing::Test {
protected:
    // The counter moves before the update because events are handed out in a later frame than the
    // one they were fired in; the first call goes from frame 1 to frame 2.
    void Deliver() {
        ++frame;
        pool.Update();
    }
    // Members are constructed in the order they are declared, so frame has to stay above the pool
    // that is built from it.
    std::atomic<std::uint64_t> frame{1};
    EventPool pool{frame};
};

TEST_F(PooledEventsTest, RecycledResultEventsStartWithoutTheOldResult) {
    int delivered = 0;
    // The handler captures nothing; the sender pointer carries the counter, so whatever is fired
    // must pass the address of an int as its sender.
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
    // Getting the same two objects back shows that the checks below look at used instances and not
    // at new ones, which would be empty anyway.
    EXPECT_EQ(reward2, reward);
    EXPECT_EQ(payment2, payment);
    EXPECT_FALSE(reward2->IsSuccess());
    EXPECT_EQ(reward2->Args(), "");
    EXPECT_FALSE(payment2->IsSuccess());
    EXPECT_EQ(payment2->PayId(), "");
    // These two are never fired, so no delivery returns them and the test has to do it.
    ReferencePool::Release(reward2);
    ReferencePool::Release(payment2);
}

TEST_F(PooledEventsTest, PaymentEndWithoutSubscriberIsReleasedWithoutEffect) {
    int others = 0;
    // A handler for another event id is present, so the test also shows that a payment event does
    // not stray to it.
    pool.Subscribe(RewardedVideoAdEventArgs::EventId, EventHandler::Of([](void* sender, const GameEventArgs&) {
        ++*static_cast<int*>(sender);
    }));
    // The counters belong to the class and may already carry earlier tests' events, so only the
    // change is compared. Taken before Acquire, usingCount has to return to this value once the
    // event is released.
    const auto before = ReferencePool::Info<PaymentEndEventArgs>();
    engine::LogCapture log;

    auto* payment = ReferencePool::Acquire<PaymentEndEventArgs>();
    payment->Fill("gold_pack", true);
    pool.Fire(&others, payment);
    Deliver();

    EXPECT_EQ(others, 0);
    // An event nobody listens to is normal here and must not cause so much as a warning.
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(pool.QueuedCount(), 0u);
    const auto after = ReferencePool::Info<PaymentEndEventArgs>();
    EXPECT_EQ(after.releaseCount, before.releaseCount + 1);
    EXPECT_EQ(after.usingCount, before.usingCount);
}

}  // namespace
