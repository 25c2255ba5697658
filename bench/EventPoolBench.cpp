// Event pool throughput: events fired, queued and delivered per second.
#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>
#include <vector>

#include "framework/EventPool.h"

namespace {

using framework::EventHandler;
using framework::EventPool;
using framework::GameEventArgs;
using framework::ReferencePool;

struct BenchEventArgs : GameEventArgs {
    // Allocated once, during static initialisation; Subscribe takes this same id and Id() reports
    // it, which ties a fired event to its handler.
    inline static const int EventId = framework::AllocateEventId();
    int Id() const override { return EventId; }
    std::string_view Name() const override { return "BenchEventArgs"; }
    // Resets the payload, so that a recycled object does not carry its old value.
    void Clear() override { value = 0; }
    int value = 0;
};

struct Counter {
    // Wider than int: one round of 100000 events adds 0 + 1 + ... + 99999 = 4,999,950,000.
    long long sum = 0;
    // The downcast holds because the benches subscribe this only to BenchEventArgs::EventId.
    void On(void*, const GameEventArgs& e) { sum += static_cast<const BenchEventArgs&>(e).value; }
};

// One thread: fire N events, advance the frame, deliver them all to one subscriber.
void BM_FireThenUpdate(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::atomic<std::uint64_t> frame{1};
    EventPool pool(frame);
    Counter counter;
    pool.Subscribe(BenchEventArgs::EventId, EventHandler::Bind(&counter, &Counter::On));
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) {
            auto* e = ReferencePool::Acquire<BenchEventArgs>();
            e->value = i;
            pool.Fire(nullptr, e);
        }
        ++frame;
        pool.Update();
    }
    benchmark::DoNotOptimize(counter.sum);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FireThenUpdate)->Arg(1000)->Arg(100000);

// Several threads fire N events in total while the main thread keeps updating frame after frame.
void BM_FireFromThreads(benchmark::State& state) {
    const int threads = static_cast<int>(state.range(0));
    constexpr int kTotal = 200000;
    // Divides evenly for the registered 1, 2 and 4 threads, e.g. 200000 / 4 = 50000 each.
    const int perThread = kTotal / threads;
    std::atomic<std::uint64_t> frame{1};
    EventPool pool(frame);
    Counter counter;
    pool.Subscribe(BenchEventArgs::EventId, EventHandler::Bind(&counter, &Counter::On));
    for (auto _ : state) {
        // Set to the full count before any thread starts, so the loop below cannot see zero early.
        std::atomic<int> running{threads};
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t) {
            workers.emplace_back([&] {
                for (int i = 0; i < perThread; ++i) {
                    auto* e = ReferencePool::Acquire<BenchEventArgs>();
                    e->value = i;
                    pool.Fire(nullptr, e);
                }
                // Comes after the thread's last Fire, so zero means that every event has been
                // handed to the pool.
                --running;
            });
        }
        while (running > 0) {
            ++frame;
            pool.Update();
        }
        for (auto& w : workers) w.join();
        // Events fired after the loop's last Update may still be waiting; one more frame delivers
        // them within this iteration.
        ++frame;
        pool.Update();
    }
    benchmark::DoNotOptimize(counter.sum);
    state.SetItemsProcessed(state.iterations() * perThread * threads);
}
// Real time, since the main thread's CPU time would leave out the workers.
BENCHMARK(BM_FireFromThreads)->Arg(1)->Arg(2)->Arg(4)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
