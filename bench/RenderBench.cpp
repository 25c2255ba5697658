// Drawing a race-like scene in the window under the display there is (run it with xvfb-run for Xvfb's software
// renderer): a road of pieces grown to 1,000, 5,000 and 20,000 world units, traffic cars of several shapes near
// the camera at its end, and a HUD. "draw_calls" per frame is the figure to watch: it should not grow with the
// road. Without a display the benchmark says so and skips. The same with the shipped first level follows.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/Physics/BulletPhysics.h"
#include "engine/Physics/Rigidbody.h"
#include "engine/Render/Camera.h"
#include "engine/Render/Light.h"
#include "engine/Render/MeshRenderer.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/Image.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Text.h"
#include "engine/Window/Window.h"
#include "app/ApplicationTypes.h"
#include "game/NextTrigger.h"

namespace {

// Skips the benchmark when there is no display to draw on.
bool SkippedWithoutDisplay(benchmark::State& state) {
    const char* display = std::getenv("DISPLAY");
    if (display && *display) return false;
    state.SkipWithError("no display: run it under xvfb-run -a -s '-screen 0 1280x720x24'");
    return true;
}

// A hidden window without vsync over the engine; nothing, and the benchmark skipped, when it cannot open.
std::unique_ptr<engine::Window> OpenHiddenWindow(engine::Engine& e, benchmark::State& state) {
    engine::WindowOptions w;
    w.visible = false;
    w.vsync = false;
    try {
        return engine::Window::Open(e, w);
    } catch (const engine::WindowError& error) {
        state.SkipWithError(error.what());
        return nullptr;
    }
}

// What the last frame drew.
void CountDrawing(benchmark::State& state, const engine::Window& window) {
    const auto& stats = window.Stats();
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["meshes_drawn"] = double(stats.meshInstances);
    state.counters["renderers"] = double(engine::MeshRenderer::AllRenderers().size());
    state.counters["culled"] = double(stats.culled);
}

void Part(engine::SceneObject* parent, const char* mesh, glm::vec3 offset, glm::vec3 size, glm::vec4 color) {
    auto* r = engine::Engine::Get().CreateObject(mesh, parent)->AddComponent<engine::MeshRenderer>();
    r->mesh = mesh;
    r->offset = offset;
    r->size = size;
    r->color = color;
}

// One piece of road every 10 units: the surface, two walls and a lane line.
void BuildRoad(engine::Engine& e, float length) {
    for (int i = 0; i * 10.f < length; ++i) {
        engine::SceneObject* piece = e.CreateObject("Road");
        piece->GetTransform().SetLocalPosition({0, 0, i * 10.f});
        Part(piece, "Box", {0, -0.1f, 0}, {10, 0.2f, 10}, {0.25f, 0.25f, 0.27f, 1});
        Part(piece, "Box", {-5.2f, 0.5f, 0}, {0.4f, 1, 10}, {0.8f, 0.8f, 0.8f, 1});
        Part(piece, "Box", {5.2f, 0.5f, 0}, {0.4f, 1, 10}, {0.8f, 0.8f, 0.8f, 1});
        Part(piece, "Plane", {0, 0.01f, 0}, {0.2f, 1, 4}, {1, 1, 1, 1});
    }
}

void BuildCar(engine::Engine& e, glm::vec3 at, glm::vec4 color) {
    engine::SceneObject* car = e.CreateObject("Car");
    car->GetTransform().SetLocalPosition(at);
    Part(car, "Box", {0, 0.5f, 0}, {1.8f, 0.6f, 4}, color);
    Part(car, "Box", {0, 1.0f, -0.3f}, {1.5f, 0.5f, 2}, color * 0.8f);
    for (float x : {-0.9f, 0.9f})
        for (float z : {-1.3f, 1.3f}) {
            engine::SceneObject* wheel = e.CreateObject("Wheel", car);
            wheel->GetTransform().SetLocalPosition({x, 0.35f, z});
            wheel->GetTransform().SetLocalEulerAngles({0, 0, 90});
            Part(wheel, "Cylinder", {0, 0, 0}, {0.7f, 0.3f, 0.7f}, {0.1f, 0.1f, 0.1f, 1});
        }
}

void BM_DrawRace(benchmark::State& state) {
    if (SkippedWithoutDisplay(state)) return;
    engine::EngineOptions options;
    options.assetsDir = VELORA_BENCH_ASSETS;
    options.resourceDirs = {options.assetsDir};
    engine::Engine e(options);
    std::unique_ptr<engine::Window> window = OpenHiddenWindow(e, state);
    if (!window) return;
    const float length = float(state.range(0));
    BuildRoad(e, length);
    for (int i = 0; i < 20; ++i)
        BuildCar(e, {float(i % 3) * 3.f - 3.f, 0, length - 400.f + float(i) * 15.f},
                 {0.2f + 0.04f * float(i), 0.3f, 0.9f - 0.04f * float(i), 1});
    engine::SceneObject* eye = e.CreateObject("Main Camera");
    eye->SetTag("MainCamera");
    eye->GetTransform().SetLocalPosition({0, 4, length - 420.f});
    eye->GetTransform().SetLocalEulerAngles({10, 0, 0});
    eye->AddComponent<engine::Camera>()->farClipPlane = 400;
    e.CreateObject("Sun")->AddComponent<engine::Light>()->GetTransform().SetLocalEulerAngles({50, 30, 0});
    engine::SceneObject* hud = e.CreateObject("Hud");
    hud->AddComponent<engine::RectTransform>();
    hud->AddComponent<engine::Canvas>();
    engine::Text* distance = nullptr;
    for (int i = 0; i < 3; ++i) {
        engine::SceneObject* o = e.CreateObject("Label", hud);
        auto* rt = o->AddComponent<engine::RectTransform>();
        rt->anchoredPosition = {-400.f + 400.f * float(i), 320};
        rt->sizeDelta = {300, 50};
        o->AddComponent<engine::Image>()->color = {0, 0, 0, 0.4f};
        engine::SceneObject* t = e.CreateObject("Text", o);
        t->AddComponent<engine::RectTransform>()->SetStretch();
        distance = t->AddComponent<engine::Text>();
        distance->fontSize = 28;
        distance->text = "距离 0 m";
    }
    e.Frame(1.0 / 60);
    int frame = 0;
    for (auto _ : state) {
        distance->text = "距离 " + std::to_string(frame++ / 6) + " m";  // a HUD figure that changes
        e.Frame(1.0 / 60);
        window->Draw();
        window->Present();
    }
    CountDrawing(state, *window);
    state.SetLabel(window->RendererName());
}
BENCHMARK(BM_DrawRace)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->MinTime(2.0);


// The shipped first level with its real road pieces, traffic and HUD: the road is grown piece by piece the way
// the pieces' triggers grow it (each new piece appended after the last) to 1,000, 5,000 and 20,000 units, and the
// player's car and its camera are moved to its far end before drawing.
void BM_DrawLevel1(benchmark::State& state) {
    if (SkippedWithoutDisplay(state)) return;
    VeloraGame::RegisterApplicationTypes();
    engine::EngineOptions options;
    options.assetsDir = VELORA_BENCH_ASSETS;
    options.resourceDirs = {VELORA_BENCH_CONFIG, VELORA_BENCH_ASSETS};
    engine::Engine e(options);
    e.SetPhysics(std::make_unique<engine::BulletPhysics>(e));
    std::unique_ptr<engine::Window> window = OpenHiddenWindow(e, state);
    if (!window) return;
    if (!e.Scenes().LoadSceneNow("Level1")) {
        state.SkipWithError("the first level does not load");
        return;
    }
    for (int i = 0; i < 120; ++i) e.Frame(1.0 / 60);
    // Each new piece is appended after the one farthest ahead. Time stands still meanwhile, so the traffic stays.
    const float scale = e.GetTime().TimeScale();
    e.GetTime().SetTimeScale(0);
    const float length = float(state.range(0));
    float farthest = 0.f;
    for (int guard = 0; guard < 100000; ++guard) {
        NextTrigger* last = nullptr;
        farthest = -1e9f;
        for (NextTrigger* t : e.FindObjectsOfType<NextTrigger>())
            if (t->GetTransform().Position().z > farthest) farthest = t->GetTransform().Position().z, last = t;
        if (!last || farthest >= length) break;
        last->AppendNext();
        e.Frame(1.0 / 60);  // the new piece starts (and finds its road manager)
    }
    if (engine::SceneObject* player = e.FindWithTag("Player")) {
        glm::vec3 p = player->GetTransform().Position();
        p.z = farthest - 150.f;
        if (auto* body = player->GetComponent<engine::Rigidbody>()) body->SetPosition(p);
        player->GetTransform().SetPosition(p);
    }
    e.GetTime().SetTimeScale(scale);
    for (int i = 0; i < 60; ++i) e.Frame(1.0 / 60);  // the camera catches up
    for (auto _ : state) {
        e.Frame(1.0 / 60);
        window->Draw();
        window->Present();
    }
    CountDrawing(state, *window);
    state.counters["road_end"] = farthest;
}
BENCHMARK(BM_DrawLevel1)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
