// Preferences store throughput: committed writes (each one its own transaction), at the game's durability and at
// a power-loss one beside it, and reads.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/Preferences.h"

namespace {
namespace fs = std::filesystem;

// A fresh store file in its own temp directory, removed afterwards.
struct BenchStore {
    explicit BenchStore(const std::string& name)
        : dir(fs::temp_directory_path() / ("velora-prefs-bench-" + name + "-" + std::to_string(getpid()))) {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~BenchStore() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
};

constexpr int kKeys = 1024;  // a power of two, well above what a game keeps

std::vector<std::string> MakeKeys() {
    std::vector<std::string> keys;
    for (int i = 0; i < kKeys; ++i) keys.push_back("settings.key" + std::to_string(i));
    return keys;
}

// One SetInt, committed before it returns, as the game writes; the reported time is the wall time per write.
void SetInts(benchmark::State& state, engine::Preferences::Durability durability, const std::string& name) {
    BenchStore store(name);
    auto keys = MakeKeys();
    {
        engine::Preferences prefs(store.dir / "prefs.db", durability);
        int i = 0;
        for (auto _ : state) {
            prefs.SetInt(keys[size_t(i) & (kKeys - 1)], i);
            ++i;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

// The game's store: WAL with synchronous=NORMAL, a write durable against the process being killed (the operating
// system holds it) but not against a power loss, which may take the last writes.
void BM_PreferencesSetIntSurvivesKilledProcess(benchmark::State& state) {
    SetInts(state, engine::Preferences::Durability::KilledProcess, "set-normal");
}
// Beside it, what a write durable against a power loss costs: synchronous=FULL, the journal flushed to the disk at
// every commit.
void BM_PreferencesSetIntSurvivesPowerLoss(benchmark::State& state) {
    SetInts(state, engine::Preferences::Durability::PowerLoss, "set-full");
}
// Wall-clock time: the cost of a committed write is mostly the file system, not the CPU.
BENCHMARK(BM_PreferencesSetIntSurvivesKilledProcess)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_PreferencesSetIntSurvivesPowerLoss)->MinTime(1.0)->UseRealTime();

void BM_PreferencesGetInt(benchmark::State& state) {
    BenchStore store("get");
    auto keys = MakeKeys();
    {
        engine::Preferences prefs(store.dir / "prefs.db");
        for (int i = 0; i < kKeys; ++i) prefs.SetInt(keys[size_t(i)], i);
        int i = 0;
        for (auto _ : state) {
            benchmark::DoNotOptimize(prefs.GetInt(keys[size_t(i) & (kKeys - 1)]));
            ++i;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PreferencesGetInt);

}  // namespace
