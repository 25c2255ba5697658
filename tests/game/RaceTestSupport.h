#pragma once
// A world for the race rule tests: an engine over the small race fixtures (tests/fixtures/race/assets) with an
// in-memory preferences store, stepped frame by frame on a fixed clock.
#include <gtest/gtest.h>

#include <string>

#include "engine/Engine.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "app/ApplicationTypes.h"

namespace racetest {

inline const char* kRaceAssets = VELORA_FIXTURES_DIR "/race/assets";
constexpr double kFrame = 1.0 / 60;

class RaceWorld {
public:
    RaceWorld() : engine(Options()) {}

    static engine::EngineOptions Options() {
        VeloraGame::RegisterApplicationTypes();
        engine::EngineOptions options;
        options.assetsDir = kRaceAssets;
        return options;
    }

    void Load(const std::string& scene) { ASSERT_TRUE(engine.Scenes().LoadSceneNow(scene)) << scene; }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) engine.Frame(kFrame);
    }
    // Runs frames until that much real time has passed.
    void RunSeconds(double seconds) { Run(int(seconds / kFrame + 0.5)); }
    engine::SceneObject& Object(const std::string& path) {
        engine::SceneObject* o = engine.Find(path);
        if (!o) ADD_FAILURE() << "no object " << path;
        return *o;
    }
    template <class T>
    T& Get(const std::string& path) {
        T* c = Object(path).GetComponent<T>();
        if (!c) ADD_FAILURE() << "no such component on " << path;
        return *c;
    }
    float TimeScale() { return engine.GetTime().TimeScale(); }
    double GameTime() { return engine.GetTime().TimeSinceStart(); }

    engine::Engine engine;
};

}  // namespace racetest
