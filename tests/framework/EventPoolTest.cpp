/*
 * Exercises the event pool through its whole cycle: an event is acquired from the reference pool,
 * fired, held until a later frame, delivered to the subscribed handlers and released. The fixture
 * owns the frame counter that the pool reads, so a test decides when a new frame begins. Listeners
 * append what they receive to one shared list, which is compared with the exact expected order,
 * and the reference pool's counters show whether events were given back. Later tests change
 * subscriptions or shut the pool down from inside a handler, and fire from several threads while
 * the main thread delivers.
 */
#include "framework/EventPool.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/Log.h"

using framework::EventHandler;
using framework::EventPool;
using framework::GameEventArgs;
using framework::ReferencePool;

namespace {

// Common base of the test events, which lets a handler read the value without knowing the concrete
// class. Clear sets it to 0, so a reused event shows whether it was cleared.
struct ValueEvent : GameEventArgs {
    void Clear() override { value = 0; }
    int value = 0;
};

// Taking the derived class as parameter gives each event class its own static EventId. Placed in
// ValueEvent, the id would be one variable shared by them all.
template <class Self>
struct TestEvent : ValueEvent {
    inline static const int EventId = framework::AllocateEventId();
    int Id() const override { return EventId; }
};

struct PingEventArgs : TestEvent<PingEventArgs> {
    std::string_view Name() const override { return "PingEventArgs"; }
};
struct PongEventArgs : TestEvent<PongEventArgs> {
    std::string_view Name() const override { return "PongEventArgs"; }
};
struct LonelyEventArgs : TestEvent<LonelyEventArgs> {
    std::string_view Name() const override { return "LonelyEventArgs"; }
};
struct CrowdEventArgs : TestEvent<CrowdEventArgs> {
    std::string_view Name() const override { return "CrowdEventArgs"; }
};

// Whoever calls this hands the event on to Fire or FireNow, and the pool releases it. The tests
// must not release a fired event themselves.
template <class E>
E* Make(int value) {
    E* e = ReferencePool::Acquire<E>();
    e->value = value;
    return e;
}

// Records "name:EventName:value" for every call, then runs an optional action.
struct Listener {
    // Handlers are bound to the address of the listener, so it must neither move nor be destroyed
    // while it is subscribed and events may still be delivered.
    std::vector<std::string>* calls;
    std::string name;
    std::function<void(const GameEventArgs&)> then;

    void On(void*, const GameEventArgs& e) {
        // The call is written down before the action runs, so it is on record even if the action
        // throws, unsubscribes or shuts the pool down.
        calls->push_back(name + ":" + std::string(e.Name()) + ":" +
                         std::to_string(static_cast<const ValueEvent&>(e).value));
        if (then) then(e);
    }
    // Handlers bound to the same listener compare equal, so a fresh one made here can be used to
    // check or cancel an earlier subscription.
    EventHandler Handler() { return EventHandler::Bind(this, &Listener::On); }
};

class EventPoolTest : public ::testing::Test {
protected:
    Listener Listen(std::string name) { return Listener{&calls, std::move(name), nullptr}; }
    // Advancing the counter is what makes a new frame. A bare pool.Update() stays in the current
    // one and leaves events fired in it queued.
    void NextFrame() {
        ++frame;
        pool.Update();
    }

    // Declared before the pool, which is constructed with a reference to it and reads it from then
    // on.
    std::atomic<std::uint64_t> frame{1};
    EventPool pool{frame};
    std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;

TEST_F(EventPoolTest, QueuedEventIsDeliveredInALaterFrameOnlyAndReleased) {
    Listener a = Listen("a");
    void* seenSender = nullptr;
    pool.Subscribe(PingEventArgs::EventId, a.Handler());
    // The sender is the address of seenSender, so writing through it stores that variable's own
    // address and proves that the pointer arrived unchanged.
    pool.Subscribe(PingEventArgs::EventId, EventHandler::Of([](void* sender, const GameEventArgs&) {
        *static_cast<void**>(sender) = sender;
    }));
    // The counters belong to the event class and carry over from test to test, so only differences
    // from this snapshot mean anything.
    const auto before = ReferencePool::Info<PingEventArgs>();

    PingEventArgs* e = Make<PingEventArgs>(1);
    pool.Fire(&seenSender, e);
    pool.Update();
    pool.Update();
    EXPECT_TRUE(calls.empty()) << "delivered in the frame it was fired in";
    EXPECT_EQ(pool.QueuedCount(), 1u);

    NextFrame();
    EXPECT_EQ(calls, Calls{"a:PingEventArgs:1"});
    EXPECT_EQ(seenSender, &seenSender);
    NextFrame();
    EXPECT_EQ(calls.size(), 1u);

    const auto after = ReferencePool::Info<PingEventArgs>();
    EXPECT_EQ(after.releaseCount, before.releaseCount + 1);
    EXPECT_EQ(after.usingCount, before.usingCount);
    // Released, cleared, and handed out again.
    PingEventArgs* again = ReferencePool::Acquire<PingEventArgs>();
    // Getting the same object back shows that it really returned to the reference pool, and the
    // value of 0 that it was cleared on the way.
    EXPECT_EQ(again, e);
    EXPECT_EQ(again->value, 0);
    ReferencePool::Release(again);
}

TEST_F(EventPoolTest, DeliversInFiringOrderToHandlersInSubscriptionOrder) {
    Listener a = Listen("a"), b = Listen("b"), c = Listen("c");
    // b subscribes before a, so that subscription order cannot be mistaken for order by name or by
    // declaration.
    pool.Subscribe(PingEventArgs::EventId, b.Handler());
    pool.Subscribe(PingEventArgs::EventId, a.Handler());
    pool.Subscribe(PongEventArgs::EventId, c.Handler());
    pool.Subscribe(PongEventArgs::EventId, b.Handler());
    // The observer is called once for each event, ahead of that event's handlers.
    pool.SetObserver([&](void*, const GameEventArgs& e) { calls.push_back("observer:" + std::string(e.Name())); });

    pool.Fire(nullptr, Make<PingEventArgs>(1));
    pool.Fire(nullptr, Make<PongEventArgs>(2));
    pool.Fire(nullptr, Make<PingEventArgs>(3));
    NextFrame();

    EXPECT_EQ(calls, (Calls{"observer:PingEventArgs", "b:PingEventArgs:1", "a:PingEventArgs:1",
                            "observer:PongEventArgs", "c:PongEventArgs:2", "b:PongEventArgs:2",
                            "observer:PingEventArgs", "b:PingEventArgs:3", "a:PingEventArgs:3"}));
}

TEST_F(EventPoolTest, EventsFiredDuringDeliveryWaitForTheNextFrame) {
    Listener a = Listen("a"), b = Listen("b");
    // Fired in the middle of a delivery, the new event belongs to the current frame, so neither
    // this pass nor another Update in the same frame may deliver it.
    a.then = [&](const GameEventArgs&) { pool.Fire(nullptr, Make<PongEventArgs>(9)); };
    pool.Subscribe(PingEventArgs::EventId, a.Handler());
    pool.Subscribe(PongEventArgs::EventId, b.Handler());

    pool.Fire(nullptr, Make<PingEventArgs>(1));
    NextFrame();
    EXPECT_EQ(calls, Calls{"a:PingEventArgs:1"});
    pool.Update();
    EXPECT_EQ(calls.size(), 1u);
    NextFrame();
    EXPECT_EQ(calls, (Calls{"a:PingEventArgs:1", "b:PongEventArgs:9"}));
}

TEST_F(EventPoolTest, UnsubscribedDuringDeliveryIsNeverCalledAgain) {
    struct Case {
        const char* what;
        std::function<void(EventPool&, Listener&, Listener&, Listener&)> arrange;  // a, b, c subscribed in order
        Calls expected;
    };
    const int id = PingEventArgs::EventId;
    const std::vector<Case> cases{
        {"b removes itself",
         [id](EventPool& p, Listener&, Listener& b, Listener&) {
             // The handler is still running when it is removed. c must nevertheless get the
             // current event, so the removal may not make the pool skip the next handler.
             b.then = [&p, &b, id](const GameEventArgs&) { p.Unsubscribe(id, b.Handler()); };
         },
         {"a:PingEventArgs:1", "b:PingEventArgs:1", "c:PingEventArgs:1", "a:PingEventArgs:2", "c:PingEventArgs:2",
          "a:PingEventArgs:3", "c:PingEventArgs:3"}},
        {"a removes the later c, even for the current event",
         [id](EventPool& p, Listener& a, Listener&, Listener& c) {
             a.then = [&p, &c, id](const GameEventArgs&) {
                 // a runs for three events but can remove c only once; without the check the later
                 // attempts would log warnings. c comes after a, so it misses even event 1.
                 if (p.Check(id, c.Handler())) p.Unsubscribe(id, c.Handler());
             };
         },
         {"a:PingEventArgs:1", "b:PingEventArgs:1", "a:PingEventArgs:2", "b:PingEventArgs:2", "a:PingEventArgs:3",
          "b:PingEventArgs:3"}},
        {"c removes the earlier a",
         [id](EventPool& p, Listener& a, Listener&, Listener& c) {
             // By the time c runs, a has already had event 1, so a is missing only from events 2
             // and 3.
             c.then = [&p, &a, id](const GameEventArgs&) {
                 if (p.Check(id, a.Handler())) p.Unsubscribe(id, a.Handler());
             };
         },
         {"a:PingEventArgs:1", "b:PingEventArgs:1", "c:PingEventArgs:1", "b:PingEventArgs:2", "c:PingEventArgs:2",
          "b:PingEventArgs:3", "c:PingEventArgs:3"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        calls.clear();
        Listener a = Listen("a"), b = Listen("b"), c = Listen("c");
        test.arrange(pool, a, b, c);
        for (Listener* l : {&a, &b, &c}) pool.Subscribe(id, l->Handler());
        // The three events are fired in one frame and delivered in one pass, so the changes made
        // during event 1 must hold for 2 and 3 in that same pass.
        for (int v = 1; v <= 3; ++v) pool.Fire(nullptr, Make<PingEventArgs>(v));
        NextFrame();
        EXPECT_EQ(calls, test.expected);
        EXPECT_EQ(pool.Count(id), 2);
        // The pool is shared by the cases while the listeners end with each iteration, so the
        // subscriptions must be dropped before those listeners are destroyed.
        pool.Shutdown();
    }
}

TEST_F(EventPoolTest, SubscribedDuringDeliveryGetsOnlyLaterEvents) {
    Listener a = Listen("a"), late = Listen("late");
    a.then = [&](const GameEventArgs&) {
        // a is called for both events; the check keeps the second call from subscribing late
        // twice. late misses event 1, during which it was added, but gets event 2 in the same
        // pass.
        if (!pool.Check(PingEventArgs::EventId, late.Handler())) pool.Subscribe(PingEventArgs::EventId, late.Handler());
    };
    pool.Subscribe(PingEventArgs::EventId, a.Handler());
    pool.Fire(nullptr, Make<PingEventArgs>(1));
    pool.Fire(nullptr, Make<PingEventArgs>(2));
    NextFrame();
    EXPECT_EQ(calls, (Calls{"a:PingEventArgs:1", "a:PingEventArgs:2", "late:PingEventArgs:2"}));
}

TEST_F(EventPoolTest, DuplicateAndUnknownSubscriptionsWarnAndChangeNothing) {
    // Both listeners carry the name "a", so nothing but their address tells their handlers apart.
    Listener a = Listen("a"), other = Listen("a");
    engine::LogCapture log;
    pool.Subscribe(PingEventArgs::EventId, a.Handler());
    pool.Subscribe(PingEventArgs::EventId, a.Handler());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "already subscribed"));
    EXPECT_EQ(pool.Count(PingEventArgs::EventId), 1);
    EXPECT_TRUE(pool.Check(PingEventArgs::EventId, a.Handler()));
    EXPECT_FALSE(pool.Check(PingEventArgs::EventId, other.Handler()));
    EXPECT_FALSE(pool.Check(PongEventArgs::EventId, a.Handler()));

    log.Clear();
    pool.Unsubscribe(PingEventArgs::EventId, other.Handler());
    pool.Unsubscribe(PongEventArgs::EventId, a.Handler());
    // One line for each of the two failed attempts: the right event with the wrong handler, then
    // the right handler with the wrong event.
    EXPECT_EQ(log.Lines().size(), 2u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "not subscribed"));
    EXPECT_EQ(pool.Count(PingEventArgs::EventId), 1);

    pool.Fire(nullptr, Make<PingEventArgs>(1));
    NextFrame();
    EXPECT_EQ(calls, Calls{"a:PingEventArgs:1"});
}

TEST(EventHandlerTest, EqualOnlyForSameTargetAndMethod) {
    struct Target {
        void On(void*, const GameEventArgs&) {}
        void Other(void*, const GameEventArgs&) {}
    };
    auto free1 = [](void*, const GameEventArgs&) {};
    // The body is the same as that of free1, but each lambda expression has its own type, so
    // handlers made from the two must differ.
    auto free2 = [](void*, const GameEventArgs&) {};
    Target x, y;
    EXPECT_EQ(EventHandler::Bind(&x, &Target::On), EventHandler::Bind(&x, &Target::On));
    EXPECT_NE(EventHandler::Bind(&x, &Target::On), EventHandler::Bind(&y, &Target::On));
    EXPECT_NE(EventHandler::Bind(&x, &Target::On), EventHandler::Bind(&x, &Target::Other));
    EXPECT_EQ(EventHandler::Of(free1), EventHandler::Of(free1));
    EXPECT_NE(EventHandler::Of(free1), EventHandler::Of(free2));
    // A null target gives an empty handler, which tests false like a default-constructed one.
    EXPECT_FALSE(EventHandler::Bind<Target>(nullptr, &Target::On));
    EXPECT_FALSE(EventHandler());
}

TEST_F(EventPoolTest, EventWithoutSubscriberIsReleasedSilently) {
    const auto before = ReferencePool::Info<LonelyEventArgs>();
    engine::LogCapture log;
    pool.Fire(nullptr, Make<LonelyEventArgs>(5));
    NextFrame();
    // Having no subscriber is a normal case: nothing is logged, yet the event must still be
    // released or it would stay counted as in use.
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(pool.QueuedCount(), 0u);
    const auto after = ReferencePool::Info<LonelyEventArgs>();
    EXPECT_EQ(after.releaseCount, before.releaseCount + 1);
    EXPECT_EQ(after.usingCount, before.usingCount);
}

TEST_F(EventPoolTest, ThrowingHandlerIsLoggedAndTheNextOneStillRuns) {
    Listener a = Listen("a"), b = Listen("b");
    a.then = [](const GameEventArgs&) { throw std::runtime_error("tyre burst"); };
    pool.Subscribe(PingEventArgs::EventId, a.Handler());
    pool.Subscribe(PingEventArgs::EventId, b.Handler());
    const auto before = ReferencePool::Info<PingEventArgs>();
    engine::LogCapture log;

    pool.Fire(nullptr, Make<PingEventArgs>(1));
    NextFrame();
    EXPECT_EQ(calls, (Calls{"a:PingEventArgs:1", "b:PingEventArgs:1"}));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "PingEventArgs"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "tyre burst"));
    // The exception must not cost the event its release: it goes back once, after both handlers
    // have been called.
    EXPECT_EQ(ReferencePool::Info<PingEventArgs>().releaseCount, before.releaseCount + 1);
}

TEST_F(EventPoolTest, FireNowDeliversAtOnceAndShutdownReleasesTheQueue) {
    Listener a = Listen("a");
    pool.Subscribe(PingEventArgs::EventId, a.Handler());
    const auto before = ReferencePool::Info<PingEventArgs>();

    pool.FireNow(nullptr, Make<PingEventArgs>(1));
    EXPECT_EQ(calls, Calls{"a:PingEventArgs:1"});

    pool.Fire(nullptr, Make<PingEventArgs>(2));
    pool.Fire(nullptr, Make<PingEventArgs>(3));
    pool.Shutdown();
    EXPECT_EQ(pool.Count(PingEventArgs::EventId), 0);
    NextFrame();
    EXPECT_EQ(calls.size(), 1u);
    const auto after = ReferencePool::Info<PingEventArgs>();
    // Three releases: one for the event delivered by FireNow and two for the queued events that
    // Shutdown gives back undelivered.
    EXPECT_EQ(after.releaseCount, before.releaseCount + 3);
    EXPECT_EQ(after.usingCount, before.usingCount);
}

TEST_F(EventPoolTest, ShutdownFromAHandlerReleasesTheRestUndelivered) {
    Listener a = Listen("a"), b = Listen("b");
    // Shutdown takes effect within the current event: b, next in line for event 1, is not called,
    // and events 2 and 3 are released without delivery.
    a.then = [&](const GameEventArgs&) { pool.Shutdown(); };
    pool.Subscribe(PingEventArgs::EventId, a.Handler());
    pool.Subscribe(PingEventArgs::EventId, b.Handler());
    const auto before = ReferencePool::Info<PingEventArgs>();

    for (int v = 1; v <= 3; ++v) pool.Fire(nullptr, Make<PingEventArgs>(v));
    NextFrame();
    EXPECT_EQ(calls, Calls{"a:PingEventArgs:1"});
    EXPECT_EQ(pool.Count(PingEventArgs::EventId), 0);
    const auto after = ReferencePool::Info<PingEventArgs>();
    EXPECT_EQ(after.releaseCount, before.releaseCount + 3);
    EXPECT_EQ(after.usingCount, before.usingCount);

    // The pool still works afterwards.
    pool.Subscribe(PingEventArgs::EventId, b.Handler());
    // Only b is subscribed again. The old subscription of a is gone, so its action does not shut
    // the pool down a second time.
    pool.Fire(nullptr, Make<PingEventArgs>(4));
    NextFrame();
    EXPECT_EQ(calls, (Calls{"a:PingEventArgs:1", "b:PingEventArgs:4"}));
}

TEST_F(EventPoolTest, FiringFromSeveralThreadsDeliversEachEventExactlyOnce) {
    constexpr int kThreads = 4;
    constexpr int kPerThread = 20000;
    // One counter for each event. Thread t fires the values from t * 20000 on, so thread 2 at i =
    // 5 counts in slot 40005, and the last slot is 79999.
    std::vector<int> seen(kThreads * kPerThread, 0);
    // The counters need no lock: handlers run inside Update, which only the main thread calls. The
    // vector travels as the sender, so the lambda captures nothing.
    pool.Subscribe(CrowdEventArgs::EventId, EventHandler::Of([](void* sender, const GameEventArgs& e) {
        auto& counts = *static_cast<std::vector<int>*>(sender);
        ++counts.at(static_cast<const ValueEvent&>(e).value);
    }));
    const auto before = ReferencePool::Info<CrowdEventArgs>();

    std::atomic<int> running{kThreads};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) pool.Fire(&seen, Make<CrowdEventArgs>(t * kPerThread + i));
            // Lowered after the thread's last Fire has returned, so once the main loop sees 0,
            // every event is at least queued.
            --running;
        });
    }
    while (running > 0) NextFrame();
    for (auto& thread : threads) thread.join();
    // Events fired during the last frame of the loop are still waiting, as they are delivered only
    // in a later one.
    NextFrame();

    EXPECT_EQ(pool.QueuedCount(), 0u);
    int wrong = 0;
    // Counts the slots that differ from 1, which catches lost events (0) as well as repeated ones
    // (2 or more).
    for (int count : seen) wrong += count != 1;
    EXPECT_EQ(wrong, 0);
    const auto after = ReferencePool::Info<CrowdEventArgs>();
    EXPECT_EQ(after.acquireCount - before.acquireCount, std::uint64_t(kThreads) * kPerThread);
    EXPECT_EQ(after.releaseCount - before.releaseCount, std::uint64_t(kThreads) * kPerThread);
    EXPECT_EQ(after.usingCount, before.usingCount);
}

// Threads taking turns (each firing only once the other's firing has returned): delivered in the order of the
// turns, while the main thread keeps delivering all along.
TEST_F(EventPoolTest, EventsFiredInTurnOnDifferentThreadsAreDeliveredInThatOrder) {
    constexpr int kTurns = 20000;
    std::vector<int> order;
    pool.Subscribe(CrowdEventArgs::EventId, EventHandler::Of([](void* sender, const GameEventArgs& e) {
        static_cast<std::vector<int>*>(sender)->push_back(static_cast<const ValueEvent&>(e).value);
    }));
    std::atomic<int> turn{0};
    // One thread plays the even turns and the other the odd ones, each waiting until the shared
    // turn reaches its number.
    auto player = [&](int parity) {
        for (int k = parity; k < kTurns; k += 2) {
            while (turn.load(std::memory_order_acquire) != k) std::this_thread::yield();
            pool.Fire(&order, Make<CrowdEventArgs>(k));
            // The release store pairs with the acquire load of the waiting thread, so the Fire of
            // turn k is complete before the Fire of turn k + 1 begins.
            turn.store(k + 1, std::memory_order_release);
        }
    };
    std::thread even(player, 0), odd(player, 1);
    while (turn.load() < kTurns) NextFrame();
    even.join();
    odd.join();
    NextFrame();
    // The size is checked as well, since a list with events missing could still be sorted.
    ASSERT_EQ(order.size(), size_t(kTurns));
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
}

// Threads come and go: what each fired before it ended is delivered, and nothing is left over.
TEST_F(EventPoolTest, ThreadsThatHaveEndedLeaveNothingBehind) {
    std::vector<int> seen(3000, 0);
    pool.Subscribe(CrowdEventArgs::EventId, EventHandler::Of([](void* sender, const GameEventArgs& e) {
        ++static_cast<std::vector<int>*>(sender)->at(static_cast<const ValueEvent&>(e).value);
    }));
    for (int t = 0; t < 100; ++t) {
        // Joined at once, so each thread has ended before the next one starts and often before its
        // events are delivered.
        std::thread([&, t] {
            for (int i = 0; i < 30; ++i) pool.Fire(&seen, Make<CrowdEventArgs>(t * 30 + i));
        }).join();
        if (t % 10 == 0) NextFrame();
    }
    // Frames advance after t = 0, 10, ... 90. Threads 91 to 99 fire after the last of these,
    // leaving 9 times 30, or 270 events queued.
    EXPECT_EQ(pool.QueuedCount(), 30u * 9);
    NextFrame();
    EXPECT_EQ(pool.QueuedCount(), 0u);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), 3000);
}

TEST_F(EventPoolTest, AnEventFiredAgainWhileQueuedIsDeliveredOnce) {
    Listener a = Listen("a");
    pool.Subscribe(PingEventArgs::EventId, a.Handler());
    const auto before = ReferencePool::Info<PingEventArgs>();
    engine::LogCapture log;
    PingEventArgs* e = Make<PingEventArgs>(7);
    pool.Fire(nullptr, e);
    pool.Fire(nullptr, e);
    // Both the second Fire and the FireNow are refused while the event is queued, so it is neither
    // queued twice nor delivered early.
    pool.FireNow(nullptr, e);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "queued"));
    EXPECT_EQ(pool.QueuedCount(), 1u);
    NextFrame();
    EXPECT_EQ(calls, Calls{"a:PingEventArgs:7"});
    // A single release matters: given back twice, the same object could be handed to two owners.
    EXPECT_EQ(ReferencePool::Info<PingEventArgs>().releaseCount, before.releaseCount + 1);
    // Delivered and released, it may be fired again once acquired again.
    PingEventArgs* again = Make<PingEventArgs>(8);
    // It is the same object as before, so being fired once must not bar it for good; the mark of
    // being queued ends with its delivery.
    EXPECT_EQ(again, e);
    pool.Fire(nullptr, again);
    NextFrame();
    EXPECT_EQ(calls, (Calls{"a:PingEventArgs:7", "a:PingEventArgs:8"}));
}

}  // namespace
