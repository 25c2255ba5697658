// The shipped race driven by the shipped autopilot (bench/AutopilotRace.h): Level1 at difficulty 1, where a race
// runs until the car is wrecked (about 67,000 units, 23 minutes of play), measured per 1,000-unit window of road.
//
// BM_AutopilotRaceWindow/K: the window from K thousand units on. Per frame (thread CPU): frame_us, the whole
// Engine::Frame (game, physics and autopilot), and its parts physics_us (the fixed steps), autopilot_us and
// game_us (the rest: the game's components and the engine's frame); worst_ms, the dearest frame of the window;
// rss_mb and heap_mb (bytes in use by malloc) when the car leaves it; updates (components called every frame),
// simulated and parked (physics entries) there. The reported time is frame_us.
// BM_AutopilotRaceWhole: the whole race from the scene load to the finish panel: frame_66k_per_1k, the frame cost
// of the 66k window over the 1k one (goal at most 1.2); worst_ms anywhere and where (worst_at, units); death_ms,
// the dearest frame from the one the car dies in to a second after it; first_frame_ms, the scene load plus the
// first frame (wall time, goal at most 50 ms); rss_mb_per_1000, the resident set's growth per 1,000 units from the
// 1k window to the 66k one (goal at most 0.1); the distance the race came.
//
// BM_RacePhysicsVsBareBullet/K: a second race, in which every fixed step of the engine's physics world is followed
// by one step of a bare Bullet world holding copies of the same bodies (bench/BareBulletCopy.h, copied afresh every
// 50 steps so that it stays the same bodies), both timed on the thread's CPU clock, one after the other: engine_us
// and bare_us per step in the window and their ratio (goal at most 1.15). BM_RacePhysicsVsBareBullet/0 is the
// whole race.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "AutopilotRace.h"
#include "BareBulletCopy.h"
#include "engine/Physics/PhysicsWorld.h"

namespace {

using bench::AutopilotRace;
using bench::FrameCost;

constexpr float kWindow = 1000.f;
constexpr int kMaxWindows = 70;  // out to 70,000 units

struct Window {
    int frames = 0;
    double frame = 0, physics = 0, autopilot = 0, worst = 0;
    double rss = 0, heap = 0;
    int updates = 0, simulated = 0, parked = 0;
    // The bare Bullet comparison.
    int steps = 0;
    double engineStep = 0, bareStep = 0;
};

double HeapMB() { return double(mallinfo2().uordblks) / (1024.0 * 1024.0); }

struct RaceRecord {
    std::vector<Window> windows = std::vector<Window>(kMaxWindows);
    double worst = 0;
    float worstAt = 0;
    double death = 0;
    double firstFrameWall = 0, firstFrameCpu = 0;
    float distance = 0;
    bool finished = false;
    std::string summary, error;
    Window whole;
};

int WindowOf(float z) { return std::clamp(int(std::floor(z / kWindow)), 0, kMaxWindows - 1); }

// Runs one race to its finish panel (or to 70,000 units), filling the windows; with compare set, every engine step
// is followed by a bare Bullet step of the same bodies.
RaceRecord RunRace(bool compare) {
    RaceRecord record;
    AutopilotRace race({});
    if (!race.Loaded()) {
        record.error = "Level1 did not load";
        return record;
    }
    int window = 0;
    std::unique_ptr<bench::BareBulletCopy> bare;
    int sinceCopy = 0;
    if (compare) {
        race.Physics().afterStep = [&](double engineSeconds) {
            if (!bare || ++sinceCopy >= 50) {
                bare.reset();
                bare = std::make_unique<bench::BareBulletCopy>(race.Physics().World());
                sinceCopy = 0;
            }
            const double start = bench::ThreadSeconds();
            bare->Step();
            const double bareSeconds = bench::ThreadSeconds() - start;
            for (Window* w : {&record.windows[size_t(window)], &record.whole}) {
                ++w->steps;
                w->engineStep += engineSeconds;
                w->bareStep += bareSeconds;
            }
        };
    }
    bool wasAlive = false;
    int sinceDeath = -1;
    for (long long frame = 0; !race.Finished(); ++frame) {
        const std::optional<float> at = race.Distance();
        if (at) window = WindowOf(*at);
        if (at && *at >= kMaxWindows * kWindow) break;
        const double wallStart = bench::WallSeconds();
        const FrameCost cost = race.Frame();
        if (frame == 0) {
            record.firstFrameWall = race.loadWall + (bench::WallSeconds() - wallStart);
            record.firstFrameCpu = race.loadCpu + cost.frame;
        }
        Window& w = record.windows[size_t(window)];
        ++w.frames;
        w.frame += cost.frame;
        w.physics += cost.physics;
        w.autopilot += cost.autopilot;
        w.worst = std::max(w.worst, cost.frame);
        if (cost.frame > record.worst) {
            record.worst = cost.frame;
            record.worstAt = cost.distance;
        }
        const bool alive = race.Distance().has_value();
        if (wasAlive && !alive) sinceDeath = 0;
        if (sinceDeath >= 0 && sinceDeath <= 60) {
            record.death = std::max(record.death, cost.frame);
            ++sinceDeath;
        }
        // What the window holds as the car leaves it (or dies in it).
        const std::optional<float> now = race.Distance();
        if ((wasAlive || alive) && (!now || WindowOf(*now) != window)) {
            w.rss = bench::ResidentMB();
            w.heap = HeapMB();
            const auto stats = race.Physics().GetStats();
            w.updates = int(race.Engine().UpdateCount());
            w.simulated = stats.bodies + stats.statics + stats.triggers;
            w.parked = stats.parked;
        }
        if (now) record.distance = *now;
        wasAlive = alive;
    }
    record.finished = race.Finished();
    record.summary = race.Summary();
    return record;
}

const RaceRecord& Race() {
    static const RaceRecord record = RunRace(false);
    return record;
}
const RaceRecord& ComparedRace() {
    static const RaceRecord record = RunRace(true);
    return record;
}

void BM_AutopilotRaceWindow(benchmark::State& state) {
    const RaceRecord& r = Race();
    const Window& w = r.windows[size_t(state.range(0))];
    if (!r.error.empty() || w.frames == 0) {
        state.SkipWithError(r.error.empty() ? "the race did not come this far" : r.error.c_str());
        return;
    }
    const double n = w.frames;
    for (auto _ : state) state.SetIterationTime(w.frame / n);
    state.counters["frames"] = n;
    state.counters["frame_us"] = w.frame / n * 1e6;
    state.counters["physics_us"] = w.physics / n * 1e6;
    state.counters["autopilot_us"] = w.autopilot / n * 1e6;
    state.counters["game_us"] = (w.frame - w.physics - w.autopilot) / n * 1e6;
    state.counters["worst_ms"] = w.worst * 1e3;
    state.counters["rss_mb"] = w.rss;
    state.counters["heap_mb"] = w.heap;
    state.counters["updates"] = w.updates;
    state.counters["simulated"] = w.simulated;
    state.counters["parked"] = w.parked;
}
BENCHMARK(BM_AutopilotRaceWindow)
    ->Arg(1)->Arg(2)->Arg(5)->Arg(10)->Arg(20)->Arg(30)->Arg(40)->Arg(50)->Arg(60)->Arg(66)
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_AutopilotRaceWhole(benchmark::State& state) {
    const RaceRecord& r = Race();
    if (!r.error.empty()) {
        state.SkipWithError(r.error.c_str());
        return;
    }
    const Window& first = r.windows[1];
    const Window& last = r.windows[66];
    for (auto _ : state) state.SetIterationTime(r.worst);
    if (first.frames && last.frames)
        state.counters["frame_66k_per_1k"] = (last.frame / last.frames) / (first.frame / first.frames);
    if (first.rss > 0 && last.rss > 0) state.counters["rss_mb_per_1000"] = (last.rss - first.rss) / 65.0;
    if (first.heap > 0 && last.heap > 0) state.counters["heap_mb_per_1000"] = (last.heap - first.heap) / 65.0;
    state.counters["worst_ms"] = r.worst * 1e3;
    state.counters["worst_at"] = r.worstAt;
    state.counters["death_ms"] = r.death * 1e3;
    state.counters["first_frame_ms"] = r.firstFrameWall * 1e3;
    state.counters["first_frame_cpu_ms"] = r.firstFrameCpu * 1e3;
    state.counters["distance"] = r.distance;
    state.SetLabel(r.summary);
}
BENCHMARK(BM_AutopilotRaceWhole)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_RacePhysicsVsBareBullet(benchmark::State& state) {
    const RaceRecord& r = ComparedRace();
    const Window& w = state.range(0) == 0 ? r.whole : r.windows[size_t(state.range(0))];
    if (!r.error.empty() || w.steps == 0) {
        state.SkipWithError(r.error.empty() ? "the race did not come this far" : r.error.c_str());
        return;
    }
    for (auto _ : state) state.SetIterationTime(w.engineStep / w.steps);
    state.counters["steps"] = w.steps;
    state.counters["engine_us"] = w.engineStep / w.steps * 1e6;
    state.counters["bare_us"] = w.bareStep / w.steps * 1e6;
    state.counters["engine_per_bare"] = w.engineStep / w.bareStep;
}
BENCHMARK(BM_RacePhysicsVsBareBullet)
    ->Arg(0)->Arg(1)->Arg(10)->Arg(30)->Arg(50)->Arg(66)
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
