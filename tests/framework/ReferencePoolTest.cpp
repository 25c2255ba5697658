/*
 * Checks the life of pooled objects: Acquire hands one out, Release clears it and puts it back,
 * and a later Acquire of the same type returns it. After the steps, Info gives the counters of
 * that type, which must agree with the calls made. Further tests cover wrong releases, objects
 * made with new, emptying the pool, and several threads using one type at once.
 */
#include "framework/ReferencePool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "engine/Log.h"

using framework::IReference;
using framework::ReferencePool;

namespace {

// Each test uses its own type so that counters start from a known state whatever ran before.
template <int N>
struct Item : IReference {
    // Static, so it can still be read after an instance is gone, and separate for each N.
    inline static std::atomic<int> destroyed{0};
    ~Item() override { ++destroyed; }
    void Clear() override {
        value = 0;
        // Not reset with the value, so it tells how often Clear ran.
        ++clears;
    }
    int value = 0;
    int clears = 0;
};

struct Contended : IReference {
    // Leaves the flag alone, so only the thread loop in the test changes it.
    void Clear() override {}
    std::atomic<bool> handedOut{false};
};

TEST(ReferencePoolTest, ReleasedInstanceIsClearedAndReused) {
    using T = Item<1>;
    T* first = ReferencePool::Acquire<T>();
    first->value = 42;
    ReferencePool::Release(first);
    // Reading through the old pointer works because the pool keeps a released object alive.
    EXPECT_EQ(first->value, 0);
    EXPECT_EQ(first->clears, 1);
    EXPECT_EQ(ReferencePool::Info<T>().unusedCount, 1u);

    T* second = ReferencePool::Acquire<T>();
    EXPECT_EQ(second, first);
    T* third = ReferencePool::Acquire<T>();  // pool empty again: a new instance
    EXPECT_NE(third, first);

    auto info = ReferencePool::Info<T>();
    // Three acquisitions less one release leave two in use.
    EXPECT_EQ(info.acquireCount, 3u);
    EXPECT_EQ(info.releaseCount, 1u);
    EXPECT_EQ(info.usingCount, 2u);
    EXPECT_EQ(info.unusedCount, 0u);
    EXPECT_NE(info.typeName.find("Item"), std::string::npos);
    ReferencePool::Release(second);
    ReferencePool::Release(third);
    EXPECT_EQ(ReferencePool::Info<T>().usingCount, 0u);
}

TEST(ReferencePoolTest, NullAndRepeatedReleaseAreErrorsAndIgnored) {
    using T = Item<2>;
    engine::LogCapture log;
    ReferencePool::Release(nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "null"));

    T* item = ReferencePool::Acquire<T>();
    ReferencePool::Release(item);
    // Drops the null error, so the search below sees only what the second release logs.
    log.Clear();
    ReferencePool::Release(item);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "already released"));

    auto info = ReferencePool::Info<T>();
    // The refused release is not counted.
    EXPECT_EQ(info.releaseCount, 1u);
    EXPECT_EQ(info.unusedCount, 1u);
    // Pooled once only: the next two acquisitions must be different objects.
    T* a = ReferencePool::Acquire<T>();
    T* b = ReferencePool::Acquire<T>();
    EXPECT_NE(a, b);
    ReferencePool::Release(a);
    ReferencePool::Release(b);
}

TEST(ReferencePoolTest, InstancesMadeOutsideThePoolJoinItOnRelease) {
    using T = Item<3>;
    // There is no delete, because Release hands the object over to the pool.
    auto* outside = new T();
    outside->value = 7;
    ReferencePool::Release(outside);
    EXPECT_EQ(outside->value, 0);
    EXPECT_EQ(ReferencePool::Acquire<T>(), outside);

    // A copy carries the values, not the pool bookkeeping: a copy of a released instance is not "released".
    ReferencePool::Release(outside);
    engine::LogCapture log;
    auto* copy = new T(*outside);
    ReferencePool::Release(copy);
    EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "already released"));
    EXPECT_EQ(ReferencePool::Info<T>().unusedCount, 2u);
    // Three releases stand against one acquisition here, and the number in use must stop at 0
    // instead of going negative.
    EXPECT_EQ(ReferencePool::Info<T>().usingCount, 0u);
}

TEST(ReferencePoolTest, ClearAllFreesOnlyPooledInstances) {
    using T = Item<4>;
    T* pooled = ReferencePool::Acquire<T>();
    T* held = ReferencePool::Acquire<T>();
    ReferencePool::Release(pooled);
    // Compared as a difference, so instances destroyed earlier in the process do not matter.
    const int before = T::destroyed;

    ReferencePool::ClearAll();
    EXPECT_EQ(T::destroyed, before + 1);
    EXPECT_EQ(ReferencePool::Info<T>().unusedCount, 0u);

    held->value = 5;  // still a live object
    ReferencePool::Release(held);
    EXPECT_EQ(ReferencePool::Info<T>().unusedCount, 1u);
    EXPECT_EQ(ReferencePool::Info<T>().usingCount, 0u);
}

TEST(ReferencePoolTest, ConcurrentAcquireAndReleaseNeverShareAnInstance) {
    using T = Contended;
    constexpr int kThreads = 4;
    constexpr int kRounds = 20000;
    std::atomic<int> shared{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i) {
                T* item = ReferencePool::Acquire<T>();
                // exchange returns the previous value; true means another thread holds this same
                // instance right now.
                if (item->handedOut.exchange(true)) ++shared;
                // Must come before Release, after which another thread may already own the object.
                item->handedOut = false;
                ReferencePool::Release(item);
            }
        });
    }
    for (auto& thread : threads) thread.join();

    EXPECT_EQ(shared, 0);
    auto info = ReferencePool::Info<T>();
    EXPECT_EQ(info.acquireCount, std::uint64_t(kThreads) * kRounds);
    EXPECT_EQ(info.releaseCount, info.acquireCount);
    EXPECT_EQ(info.usingCount, 0u);
    // Each thread holds one instance at a time, so four threads need at most four.
    EXPECT_LE(info.unusedCount, std::size_t(kThreads));
}

}  // namespace
