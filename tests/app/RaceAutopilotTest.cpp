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

}  // namespace
