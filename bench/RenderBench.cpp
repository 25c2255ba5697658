// Drawing a race that goes on, in the game's window under the display there is (run it with xvfb-run for Xvfb's
// software renderer): the shipped first level driven by the shipped autopilot at difficulty 1, as `velora
// --autopilot` drives it, until the car has come 1,000, 5,000 and 20,000 units (those frames are not drawn, to get
// there quickly); then each of the next 600 frames (10 s of play at 60 a second) is simulated and drawn. The time
// is the drawing alone: gathering the draw list (culling included) and the OpenGL work, up to the frame being
// shown (Present). "main_thread_ms" is the CPU time the game's own thread spends on it (the software renderer
// rasterizes on threads of its own, which a busy machine slows down). Neither should grow with the road, nor
// should "draw_calls"; "considered" is how many renderers were looked at one by one, "skipped" how many were left
// out with their whole tree. The second argument is the quality level the race is drawn at (the project's levels:
// 0 "Very Low" without shadows or anti-aliasing up to 5 "Ultra"); "fps" is the frames a second the drawing alone
// allows. BM_LoadModels times reading every model file the game ships (through assimp, loaded by the first) and
// putting it on the GPU: the start-up cost of the models. Without a display both skip.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "BenchDisplay.h"
#include "app/ApplicationTypes.h"
#include "app/RaceAutopilot.h"
#include "engine/Engine.h"
#include "engine/Physics/BulletPhysics.h"
#include "engine/Render/DrawList.h"
#include "engine/Render/MeshRenderer.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "engine/SceneManager.h"
#include "engine/Window/Window.h"
#include "menus/progress/SavedProgress.h"

namespace {

using Clock = std::chrono::steady_clock;

// CPU time of the calling thread: the drawing's own work, without the driver's rasterizing threads or a busy
// machine's waits.
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}
constexpr double kFrame = 1.0 / 60;
constexpr int kDrawnFrames = 600;

void BM_DrawMovingRace(benchmark::State& state) {
    if (!benchdisplay::Hold(state)) return;
    VeloraGame::RegisterApplicationTypes();
    engine::EngineOptions options;
    options.assetsDir = VELORA_BENCH_ASSETS;
    options.resourceDirs = {VELORA_BENCH_CONFIG, VELORA_BENCH_ASSETS};  // in-memory preferences: no data folder
    engine::Engine e(options);
    e.SetPhysics(std::make_unique<engine::BulletPhysics>(e));
    SavedProgress::Set(SavedProgress::Difficulty, 1);
    engine::WindowOptions w;
    w.vsync = false;
    std::unique_ptr<engine::Window> window;
    try {
        window = engine::Window::Open(e, w);
    } catch (const engine::WindowError& error) {
        state.SkipWithError(error.what());
        return;
    }
    if (!e.Scenes().LoadSceneNow("Level1")) {
        state.SkipWithError("the first level does not load");
        return;
    }
    RaceAutopilot autopilot(e);
    e.SetFrameStartHook([&] {
        window->PumpEvents();
        autopilot.Drive();
    });
    auto distance = [&] {
        engine::SceneObject* car = e.FindWithTag("Player");
        return car ? car->GetTransform().Position().z : -1.f;
    };
    e.GetQuality().SetLevel(int(state.range(1)));
    const float start = float(state.range(0));
    for (long frame = 0; distance() < start; ++frame) {
        if (autopilot.Finished() || frame > 600000) {
            state.SkipWithError("the race ended before the car got that far");
            return;
        }
        e.Frame(kFrame);
    }

    const float from = distance();
    double engineSeconds = 0, worst = 0, mainThread = 0, drawnSeconds = 0;
    size_t considered = 0, skipped = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        e.Frame(kFrame);
        const auto t1 = Clock::now();
        const double cpu = ThreadSeconds();
        window->Draw();
        window->Present();
        mainThread += ThreadSeconds() - cpu;
        const double drawn = std::chrono::duration<double>(Clock::now() - t1).count();
        state.SetIterationTime(drawn);
        engineSeconds += std::chrono::duration<double>(t1 - t0).count();
        worst = std::max(worst, drawn);
        drawnSeconds += drawn;
        for (const engine::CameraView& v : window->LastDrawList().cameras) considered += v.considered, skipped += v.skipped;
    }
    const double frames = double(state.iterations());
    const auto& stats = window->Stats();
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["meshes_drawn"] = double(stats.meshInstances);
    state.counters["renderers"] = double(engine::MeshRenderer::AllRenderers().size());
    state.counters["considered"] = double(considered) / frames;
    state.counters["skipped"] = double(skipped) / frames;
    state.counters["worst_draw_ms"] = worst * 1e3;
    state.counters["main_thread_ms"] = mainThread / frames * 1e3;  // of the drawing: the draw list and the GL calls
    state.counters["game_ms"] = engineSeconds / frames * 1e3;  // the frames' simulation, not timed
    state.counters["units_from"] = from;
    state.counters["units_to"] = distance();
    state.counters["shadows"] = stats.shadows ? 1 : 0;
    state.counters["msaa"] = stats.antiAliasing;
    state.counters["fps"] = drawnSeconds > 0 ? frames / drawnSeconds : 0;
    state.SetLabel(window->RendererName() + ", quality " + e.GetQuality().Names()[size_t(e.GetQuality().Level())]);
}
BENCHMARK(BM_DrawMovingRace)
    ->ArgsProduct({{1000, 5000, 20000}, {0, 1, 2, 3, 4, 5}})
    ->Iterations(kDrawnFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_LoadModels(benchmark::State& state) {
    if (!benchdisplay::Hold(state)) return;
    engine::EngineOptions options;
    options.assetsDir = VELORA_BENCH_ASSETS;
    options.resourceDirs = {VELORA_BENCH_CONFIG, VELORA_BENCH_ASSETS};
    engine::Engine e(options);
    engine::WindowOptions w;
    w.vsync = false;
    w.visible = false;
    for (auto _ : state) {
        std::unique_ptr<engine::Window> window;
        try {
            window = engine::Window::Open(e, w);
        } catch (const engine::WindowError& error) {
            state.SkipWithError(error.what());
            return;
        }
        const auto t0 = Clock::now();
        window->PreloadModels();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
        window->Draw();
        state.counters["models"] = window->Stats().modelsLoaded;
    }
}
// The first iteration is the one a start of the game pays: assimp is loaded by it.
BENCHMARK(BM_LoadModels)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadModels)->Name("BM_LoadModels/again")->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
