// The web request queue against the developer server, a child process on loopback (tests/support/DevServerProcess.h).
//
// BM_WebRequestThroughput: 1,000 GETs of the heartbeat exchange (custom/infoEn?info=0) through the queue as the
// launch scene configures it (16 connections per host), headless frames of 1/60 s stepped (a millisecond apart)
// until the 1,000th result has been delivered as an event; requests_per_s.
//
// BM_RaceFrameWithRequestsInFlight: the main thread's frame cost in the shipped Level1 race driven by the shipped
// autopilot (difficulty 1), with Corvane's event component and queue carried into the race as in the game. Blocks of
// 100 frames with no request and with 20 requests hanging at the server (its hang switch), 40 of each, interleaved
// in one run in pairs of turning order so the race's own drift falls on both alike; only Engine::Frame (with the
// autopilot's input) is timed. frame_us_idle and frame_us_in_flight are the median frames, added_percent their
// difference (goal: under 5); cpu_us_* and cpu_added_percent the same from the main thread's own CPU time, which a
// busy machine's scheduling does not blur.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "app/ApplicationTypes.h"
#include "app/RaceAutopilot.h"
#include "engine/Engine.h"
#include "engine/Physics/BulletPhysics.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "framework/EventComponent.h"
#include "framework/EventPool.h"
#include "framework/FrameworkComponent.h"
#include "framework/WebRequestComponent.h"
#include "framework/WebRequestEvents.h"
#include "menus/progress/SavedProgress.h"
#include "support/DevServerProcess.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrame = 1.0 / 60;

double SecondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// The calling thread's own CPU time: what the frames cost it, whatever else the machine runs meanwhile.
double ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

engine::EngineOptions Options() {
    VeloraGame::RegisterApplicationTypes();
    const std::filesystem::path assets = VELORA_BENCH_ASSETS;
    engine::EngineOptions o;
    o.assetsDir = assets;
    o.resourceDirs = {assets.parent_path() / "config", assets};
    return o;
}

// Corvane with the two components the queue needs, kept across scene loads; counts the results delivered.
struct Corvane {
    explicit Corvane(engine::Engine& engine) {
        framework::FrameworkRegistry::Clear();
        root = engine.CreateObject("Corvane");
        engine.DontDestroyOnLoad(root);
        events = root->AddComponent<framework::EventComponent>();
        web = root->AddComponent<framework::WebRequestComponent>();
        for (int id : {framework::WebRequestSuccessEventArgs::EventId, framework::WebRequestFailureEventArgs::EventId})
            events->Subscribe(id, framework::EventHandler::Bind(this, &Corvane::OnResult));
    }
    ~Corvane() { framework::FrameworkRegistry::Clear(); }
    void OnResult(void*, const framework::GameEventArgs& e) {
        ++delivered;
        if (e.Id() == framework::WebRequestFailureEventArgs::EventId) ++failed;
    }

    engine::SceneObject* root = nullptr;
    framework::EventComponent* events = nullptr;
    framework::WebRequestComponent* web = nullptr;
    int delivered = 0, failed = 0;
};

void BM_WebRequestThroughput(benchmark::State& state) {
    devtest::DevServerProcess server;
    engine::Engine engine(Options());
    Corvane corvane(engine);
    const std::string url = server.Url("custom/infoEn?info=0");
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        corvane.delivered = corvane.failed = 0;
        const auto start = Clock::now();
        for (int i = 0; i < count; ++i) corvane.web->AddWebRequest(url, &corvane);
        while (corvane.delivered < count && SecondsSince(start) < 60) {
            engine.Frame(kFrame);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        state.SetIterationTime(SecondsSince(start));
        if (corvane.delivered < count || corvane.failed > 0) {
            state.SkipWithError("not every request succeeded");
            return;
        }
    }
    state.counters["requests_per_s"] = benchmark::Counter(double(count) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WebRequestThroughput)->Arg(1000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_RaceFrameWithRequestsInFlight(benchmark::State& state) {
    constexpr int kBlocks = 40, kFramesPerBlock = 100, kInFlight = 20;
    devtest::DevServerProcess server({"--fault", "/custom/infoEn=hang"});
    engine::Engine engine(Options());
    engine.SetPhysics(std::make_unique<engine::BulletPhysics>(engine));
    SavedProgress::Set(SavedProgress::Difficulty, 1);
    SavedProgress::Set(SavedProgress::CarID, 0);
    SavedProgress::Set(SavedProgress::Car, 0, SavedProgress::kYes);
    SavedProgress::Set(SavedProgress::LevelID, 0);
    SavedProgress::Set(SavedProgress::FirstHelp, SavedProgress::kYes);
    Corvane corvane(engine);
    if (!engine.Scenes().LoadSceneNow("Level1")) {
        state.SkipWithError("Level1 did not load");
        return;
    }
    RaceAutopilot autopilot(engine);
    engine.SetFrameStartHook([&] { autopilot.Drive(); });
    for (int i = 0; i < 120; ++i) engine.Frame(kFrame);  // the race under way

    const std::string url = server.Url("custom/infoEn?info=0");
    std::vector<double> idle, inFlight;  // seconds per frame
    double cpuIdle = 0, cpuInFlight = 0;  // the main thread's CPU time over the blocks
    // The same untimed lead-in before every block: a pause (in which the requests, when there are any, reach the
    // server and hang there) and a few frames.
    auto leadIn = [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        for (int i = 0; i < 10; ++i) engine.Frame(kFrame);
    };
    auto timedBlock = [&](std::vector<double>& frames, double& cpu) {
        const double cpuStart = ThreadCpuSeconds();
        for (int f = 0; f < kFramesPerBlock; ++f) {
            const auto start = Clock::now();
            engine.Frame(kFrame);
            frames.push_back(SecondsSince(start));
        }
        cpu += ThreadCpuSeconds() - cpuStart;
    };
    for (auto _ : state) {
        auto idleBlock = [&] {
            leadIn();
            timedBlock(idle, cpuIdle);
        };
        auto inFlightBlock = [&] {
            for (int i = 0; i < kInFlight; ++i) corvane.web->AddWebRequest(url, &corvane);
            leadIn();
            timedBlock(inFlight, cpuInFlight);
            corvane.web->RemoveAllWebRequests();
        };
        // In pairs whose order turns every time (idle first, then in flight first), so a race that slowly grows
        // costlier weighs on both alike.
        for (int pair = 0; pair < kBlocks; ++pair) {
            if (pair % 2 == 0) idleBlock(), inFlightBlock();
            else inFlightBlock(), idleBlock();
        }
        double total = 0;
        for (double t : idle) total += t;
        for (double t : inFlight) total += t;
        state.SetIterationTime(total);
    }
    // Every block's requests were hanging at the server (as many at once as the queue's connections per host).
    const size_t perBlock = std::min<size_t>(kInFlight, corvane.web->maxConnectionsPerHost > 0 ? corvane.web->maxConnectionsPerHost : kInFlight);
    if (server.RequestsTo("/custom/infoEn").size() < perBlock * kBlocks) state.SkipWithError("the requests did not reach the server");
    if (corvane.delivered != 0) state.SkipWithError("a hanging request was answered");
    const double idleMedian = Median(idle), inFlightMedian = Median(inFlight);
    state.counters["frame_us_idle"] = idleMedian * 1e6;
    state.counters["frame_us_in_flight"] = inFlightMedian * 1e6;
    state.counters["added_percent"] = (inFlightMedian / idleMedian - 1.0) * 100.0;
    state.counters["cpu_us_idle"] = cpuIdle / double(idle.size()) * 1e6;
    state.counters["cpu_us_in_flight"] = cpuInFlight / double(inFlight.size()) * 1e6;
    state.counters["cpu_added_percent"] = (cpuInFlight / cpuIdle - 1.0) * 100.0;
    state.counters["race_finished"] = autopilot.Finished() ? 1 : 0;
}
BENCHMARK(BM_RaceFrameWithRequestsInFlight)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
