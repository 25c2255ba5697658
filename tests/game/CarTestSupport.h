#pragma once
// A world for the race tests: an engine with the real Bullet physics over a small assets folder made for the
// test run: the fixture scenes of tests/fixtures/cars ("Track": a long flat ground of road tiles tagged "Road", a spawn point
// with the shipped player cars, a main camera and a "Canvas" with a sound; "Garage": the same under the
// garage's name) beside the shipped car, effect and sound folders. Frames are 1/60 s of real time, so at the
// race's time scale of 2.0 a frame is 1/30 s of game time.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

#include "engine/Engine.h"
#include "engine/Physics/BulletPhysics.h"
#include "engine/Physics/Collider.h"
#include "engine/Physics/Rigidbody.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "app/ApplicationTypes.h"
#include "menus/progress/SavedProgress.h"

namespace cartest {

namespace fs = std::filesystem;
inline const fs::path kSource = VELORA_SOURCE_DIR;
inline const fs::path kFixture = fs::path(VELORA_FIXTURES_DIR) / "cars";
constexpr double kFrame = 1.0 / 60;

// The assets folder of one test process: fixture scenes and project, shipped content linked in; removed when
// the process ends.
inline const fs::path& AssetsDir() {
    struct Folder {
        fs::path path = fs::temp_directory_path() / ("velora-cars-" + std::to_string(::getpid()));
        Folder() {
            fs::remove_all(path);
            fs::create_directories(path);
            fs::copy(kFixture, path, fs::copy_options::recursive);
            for (const char* content : {"Cars", "Effects", "Sounds"})
                fs::create_directory_symlink(kSource / "assets" / content, path / content);
        }
        ~Folder() {
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
    };
    static const Folder folder;
    return folder.path;
}

class RaceWorld {
public:
    RaceWorld() : engine(Options()) { engine.SetPhysics(std::make_unique<engine::BulletPhysics>(engine)); }
    ~RaceWorld() = default;

    static engine::EngineOptions Options() {
        VeloraGame::RegisterApplicationTypes();
        engine::EngineOptions options;
        options.assetsDir = AssetsDir();
        options.resourceDirs = {AssetsDir()};
        return options;
    }

    // Loads a fixture scene ("Track" or "Garage"); the saved entries should be written before.
    void Load(const std::string& scene) { ASSERT_TRUE(engine.Scenes().LoadSceneNow(scene)) << scene; }

    void Run(int frames) {
        for (int i = 0; i < frames; ++i) engine.Frame(kFrame);
    }
    // Runs frames until that much game time has passed.
    void RunGameSeconds(double seconds) {
        const double until = engine.GetTime().TimeSinceStart() + seconds - 1e-6;
        while (engine.GetTime().TimeSinceStart() < until) engine.Frame(kFrame);
    }
    double Now() { return engine.GetTime().TimeSinceStart(); }

    engine::SceneObject* Player() const { return engine.FindWithTag("Player"); }
    template <class T>
    T* PlayerComponent() const {
        engine::SceneObject* p = Player();
        return p ? p->GetComponent<T>() : nullptr;
    }

    // A live copy of a shipped template at a place.
    engine::SceneObject* Spawn(const std::string& path, const glm::vec3& position, const glm::vec3& euler = glm::vec3(0)) {
        return engine.Clone(*engine.GetAssets().Template(path), position, engine::EulerToQuat(euler));
    }
    // A static box (no body) with a tag, or a loose one with a body of that mass.
    engine::SceneObject* Box(const std::string& name, const std::string& tag, const glm::vec3& position,
                             const glm::vec3& size, float mass = 0.f) {
        engine::SceneObject* o = engine.CreateObject(name);
        o->SetActive(false);  // shaped before it joins the world
        o->SetTag(tag);
        o->GetTransform().SetPosition(position);
        o->AddComponent<engine::BoxCollider>()->size = size;
        if (mass > 0.f) o->AddComponent<engine::Rigidbody>()->mass = mass;
        o->SetActive(true);
        return o;
    }

    engine::Engine engine;
};

}  // namespace cartest
