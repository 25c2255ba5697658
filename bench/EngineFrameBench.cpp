// Engine overhead per frame: a headless engine running only idle behaviours, whose Update bumps a counter.
// "per_1000" is the frame time for every thousand behaviours; the goal is under 50 µs.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/TypeRegistry.h"

namespace {

class IdleBehaviour : public engine::Component {
public:
    void Update() override { ++updates; }
    long long updates = 0;
};

void BM_EngineFrameIdleBehaviours(benchmark::State& state) {
    engine::TypeRegistry::Instance().Add<IdleBehaviour>("Bench.IdleBehaviour");
    engine::EngineOptions options;
    options.assetsDir = std::filesystem::temp_directory_path() / "velora-bench-without-assets";
    engine::Engine engine(options);
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) engine.CreateObject("Idle " + std::to_string(i))->AddComponent<IdleBehaviour>();
    engine.Frame(1.0 / 60);  // every Start out of the way
    for (auto _ : state) engine.Frame(1.0 / 60);
    state.counters["behaviours"] = count;
    state.counters["per_1000"] = benchmark::Counter(static_cast<double>(state.iterations()) * count / 1000.0,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EngineFrameIdleBehaviours)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
