// The autopilot on the shipped first level with the Bullet world, the road cleared of its own traffic and
// pickups so that each case sets up only what it needs: it keeps clear of trucks, rams traffic cars, steers into
// the boost pickup it needs and boosts, all through the steering axis and the boost key.
#include "app/RaceAutopilot.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/Physics/BulletPhysics.h"
#include "engine/Physics/Collider.h"
#include "engine/SceneManager.h"
#include "engine/UI/Slider.h"
#include "app/ApplicationTypes.h"
#include "game/HealthTrigger.h"
#include "game/InputSystem.h"
#include "game/N2Trigger.h"
#include "game/TrafficCar.h"
#include "game/TrafficHealth.h"
#include "menus/progress/SavedProgress.h"

namespace {

class RaceAutopilotTest : public testing::Test {
protected:
    RaceAutopilotTest() : engine(Options()) {
        engine.SetPhysics(std::make_unique<engine::BulletPhysics>(engine));
        SavedProgress::Set(SavedProgress::Difficulty, 1);
        SavedProgress::Set(SavedProgress::FirstHelp, SavedProgress::kYes);
        EXPECT_TRUE(engine.Scenes().LoadSceneNow("Level1"));
        engine.Frame(kFrame);
        // A clear road: none of the level's own traffic and pickups.
        for (auto* t : engine.FindObjectsOfType<TrafficCar>()) engine.Destroy(&t->GetSceneObject());
        for (auto* p : engine.FindObjectsOfType<N2Trigger>()) engine.Destroy(&p->GetSceneObject());
        for (auto* p : engine.FindObjectsOfType<HealthTrigger>()) engine.Destroy(&p->GetSceneObject());
        engine.Frame(kFrame);
        pilot = std::make_unique<RaceAutopilot>(engine);
        engine.SetFrameStartHook([this] { pilot->Drive(); });
    }
    ~RaceAutopilotTest() override { engine.SetFrameStartHook(nullptr); }

    static engine::EngineOptions Options() {
        VeloraGame::RegisterApplicationTypes();
        engine::EngineOptions o;
        o.assetsDir = VELORA_SOURCE_DIR "/assets";
        return o;
    }
    engine::SceneObject* Car() { return engine.FindWithTag("Player"); }
    // A traffic car or truck from its template, moving unless asked otherwise.
    engine::SceneObject* Place(const std::string& path, glm::vec3 at, bool moving = true) {
        engine::SceneObject* o = engine.Clone(*engine.GetAssets().Template(path), at, glm::quat(1, 0, 0, 0));
        o->GetComponent<TrafficCar>()->isActive = moving;
        return o;
    }
    void RunSeconds(double seconds) {
        for (int i = 0; i < int(seconds / kFrame); ++i) engine.Frame(kFrame);
    }

    static constexpr double kFrame = 1.0 / 60;
    engine::Engine engine;
    std::unique_ptr<RaceAutopilot> pilot;
};

TEST_F(RaceAutopilotTest, KeepsClearOfTrucksInItsLane) {
    ASSERT_NE(Car(), nullptr);
    const float x = Car()->GetTransform().Position().x;
    const float z = Car()->GetTransform().Position().z;
    engine::SceneObject* standing = Place("Cars/Truck", {x, 0, z + 70}, false);
    engine::SceneObject* driving = Place("Cars/Truck", {x, 0, z + 160});
    RunSeconds(10);
    ASSERT_NE(Car(), nullptr) << "the car is still there";
    EXPECT_GT(Car()->GetTransform().Position().z, standing->GetTransform().Position().z + 10);
    EXPECT_GT(Car()->GetTransform().Position().z, driving->GetTransform().Position().z + 10);
}

TEST_F(RaceAutopilotTest, RamsTrafficCarsUntilTheyAreWrecked) {
    const int coins = SavedProgress::Get(SavedProgress::TotalCoins);
    const glm::vec3 car = Car()->GetTransform().Position();
    engine::Ref<engine::SceneObject> traffic = Place("Cars/TrafficCar1", {car.x - 3.5f, 0, car.z + 50});
    for (int i = 0; i < 48 && traffic; ++i) RunSeconds(0.25);
    EXPECT_EQ(traffic, nullptr) << "wrecked";
    // Its award at difficulty 1 (and that of any car of the road ahead wrecked on the way).
    const int earned = SavedProgress::Get(SavedProgress::TotalCoins) - coins;
    EXPECT_GE(earned, 10);
    EXPECT_EQ(earned % 10, 0);
    EXPECT_NE(Car(), nullptr);
}

TEST_F(RaceAutopilotTest, TakesTheBoostPickupItNeedsAndBoosts) {
    engine::Slider& bar = *engine.FindObjectOfType<InputSystem>()->boostBar;
    RunSeconds(3);
    EXPECT_GT(pilot->BoostPresses(), 0) << "a full bar on a clear road is boosted on";
    RunSeconds(2);
    bar.SetValue(5.f);
    // One lane over (away from the wall), well ahead.
    const glm::vec3 car = Car()->GetTransform().Position();
    engine::SceneObject* pickup = engine.CreateObject("Boost");
    pickup->GetTransform().SetPosition({car.x > 0 ? car.x - 3.5f : car.x + 3.5f, 0, car.z + 70});
    auto* box = pickup->AddComponent<engine::BoxCollider>();
    box->isTrigger = true;
    box->size = {1.8f, 1.6f, 1.8f};
    box->center = {0, 0.8f, 0};
    pickup->AddComponent<N2Trigger>();
    engine::Ref<N2Trigger> held = pickup->GetComponent<N2Trigger>();
    for (int i = 0; i < 12 && held; ++i) {
        // The pieces appended meanwhile bring pickups of their own: only this one counts here.
        for (auto* p : engine.FindObjectsOfType<N2Trigger>())
            if (p != held.Get()) engine.Destroy(&p->GetSceneObject());
        RunSeconds(0.25);
    }
    EXPECT_EQ(held, nullptr) << "driven through";
    EXPECT_GT(bar.Value(), 50.f);
}

// The autopilot of a run that starts in the garage: it leaves the garage's show car alone, drives the race that
// loads from there, and lets go of its inputs when the race has gone.
TEST(RaceAutopilotScenesTest, DrivesWhicheverRaceLoadsAndNothingElse) {
    VeloraGame::RegisterApplicationTypes();
    engine::EngineOptions o;
    o.assetsDir = VELORA_SOURCE_DIR "/assets";
    engine::Engine engine(o);
    engine.SetPhysics(std::make_unique<engine::BulletPhysics>(engine));
    RaceAutopilot pilot(engine);
    engine.SetFrameStartHook([&] { pilot.Drive(); });
    auto run = [&](int frames) {
        for (int i = 0; i < frames; ++i) engine.Frame(1.0 / 60);
    };
    ASSERT_TRUE(engine.Scenes().LoadSceneNow("Garage"));
    run(60);
    EXPECT_EQ(pilot.Race(), 0);
    EXPECT_EQ(engine.GetInput().GetAxis("Horizontal"), 0.f) << "no input outside a race";
    EXPECT_EQ(pilot.BoostPresses(), 0);

    SavedProgress::Set(SavedProgress::Difficulty, 1);
    ASSERT_TRUE(engine.Scenes().LoadSceneNow("Level1"));
    run(300);
    EXPECT_EQ(pilot.Race(), 1);
    EXPECT_GE(pilot.TargetLane(), 0) << "it drives";
    ASSERT_NE(engine.FindWithTag("Player"), nullptr);
    EXPECT_GT(engine.FindWithTag("Player")->GetTransform().Position().z, 20.f);

    ASSERT_TRUE(engine.Scenes().LoadSceneNow("Garage"));
    run(30);
    EXPECT_EQ(pilot.Race(), 1);
    EXPECT_EQ(engine.GetInput().GetAxis("Horizontal"), 0.f) << "let go";
    EXPECT_FALSE(engine.GetInput().GetKey("Space"));
    engine.SetFrameStartHook(nullptr);
}

}  // namespace
