#pragma once
// The shipped race as `velora --headless --scene S --autopilot` runs it, inside the benchmark process: the engine
// over the source tree's assets with a data folder of its own (a real preferences file), the Bullet world, the
// preferences the command line would write, the scene loaded, and the shipped autopilot driving at the start of
// every frame on the simulated clock of 1/60 s per frame. Nothing else touches the race.
//
// What every frame cost is measured on the thread's CPU clock (not disturbed by other processes on the machine):
// the whole Engine::Frame, the autopilot's part of it and the physics steps in it. After every physics step a
// listener may do work of its own (the bare Bullet comparison), outside the frame's figures.
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/ApplicationTypes.h"
#include "app/RaceAutopilot.h"
#include "engine/Engine.h"
#include "engine/Physics/BulletPhysics.h"
#include "engine/Preferences.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"

namespace bench {

// Seconds of CPU time this thread has used.
inline double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}
inline double WallSeconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}
// The process's resident set, in MB.
inline double ResidentMB() {
    long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// A temporary folder, removed afterwards.
struct TempFolder {
    explicit TempFolder(const std::string& name)
        : path(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid()))) {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};

// The engine's Bullet world, timing its steps and telling a listener after each.
class TimedPhysics : public engine::BulletPhysics {
public:
    using BulletPhysics::BulletPhysics;
    void Step(float dt) override {
        const double start = ThreadSeconds();
        BulletPhysics::Step(dt);
        const double took = ThreadSeconds() - start;
        frameSeconds += took;
        ++frameSteps;
        if (afterStep) afterStep(took);
    }
    double frameSeconds = 0;
    int frameSteps = 0;
    std::function<void(double stepSeconds)> afterStep;
};

struct FrameCost {
    double frame = 0, physics = 0, autopilot = 0;  // thread CPU seconds
    double wall = 0;                                // wall seconds of the whole frame
    int steps = 0;
    float distance = 0;  // world z of the car before the frame (0 once it is gone)
    bool carAlive = false;
};

class AutopilotRace {
public:
    struct Setup {
        std::string scene = "Level1";
        int levelId = 0;
        int difficulty = 1;
    };

    explicit AutopilotRace(Setup setup) : m_data("velora-bench-race"), m_engine(Options(m_data.path)) {
        auto physics = std::make_unique<TimedPhysics>(m_engine);
        m_physics = physics.get();
        m_engine.SetPhysics(std::move(physics));
        m_engine.Prefs().SetInt("LevelID", setup.levelId);
        m_engine.Prefs().SetInt("Difficulty", setup.difficulty);
        m_autopilot.emplace(m_engine);
        m_engine.SetFrameStartHook([this] {
            const double start = ThreadSeconds();
            m_autopilot->Drive();
            m_autopilotSeconds += ThreadSeconds() - start;
        });
        const double wall = WallSeconds(), cpu = ThreadSeconds();
        m_loaded = m_engine.Scenes().LoadSceneNow(setup.scene);
        loadWall = WallSeconds() - wall;
        loadCpu = ThreadSeconds() - cpu;
    }
    ~AutopilotRace() { m_engine.SetFrameStartHook(nullptr); }

    static engine::EngineOptions Options(const std::filesystem::path& data) {
        VeloraGame::RegisterApplicationTypes();
        const std::filesystem::path assets = VELORA_BENCH_ASSETS;
        engine::EngineOptions o;
        o.assetsDir = assets;
        o.dataDir = data;
        o.resourceDirs = {VELORA_BENCH_CONFIG, assets};
        o.packageFile = VELORA_BENCH_PACKAGE;
        return o;
    }

    bool Loaded() const { return m_loaded; }
    bool Finished() const { return m_autopilot->Finished(); }
    std::string Summary() const { return m_autopilot->Summary(); }
    engine::Engine& Engine() { return m_engine; }
    TimedPhysics& Physics() { return *m_physics; }

    // The car's world z while it lives.
    std::optional<float> Distance() {
        if (!m_car && !m_carSeen) {
            m_car = m_engine.FindWithTag("Player");
            m_carSeen = bool(m_car);
        }
        if (!m_car) return std::nullopt;
        return m_car->GetTransform().Position().z;
    }

    FrameCost Frame() {
        FrameCost cost;
        const std::optional<float> at = Distance();
        cost.carAlive = at.has_value();
        cost.distance = at.value_or(0.f);
        m_physics->frameSeconds = 0;
        m_physics->frameSteps = 0;
        m_autopilotSeconds = 0;
        const double wall = WallSeconds(), cpu = ThreadSeconds();
        m_engine.Frame(1.0 / 60);
        cost.frame = ThreadSeconds() - cpu;
        cost.wall = WallSeconds() - wall;
        cost.physics = m_physics->frameSeconds;
        cost.steps = m_physics->frameSteps;
        cost.autopilot = m_autopilotSeconds;
        return cost;
    }

    double loadWall = 0, loadCpu = 0;  // LoadSceneNow of the race scene

private:
    TempFolder m_data;
    engine::Engine m_engine;
    TimedPhysics* m_physics = nullptr;
    std::optional<RaceAutopilot> m_autopilot;
    double m_autopilotSeconds = 0;
    bool m_loaded = false;
    engine::Ref<engine::SceneObject> m_car;
    bool m_carSeen = false;
};

}  // namespace bench
