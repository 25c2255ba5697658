// Traffic cars on the Track fixture: the health bar's scale and colour, the smoke, the wreck and the reward,
// and the constant push of an active car.
#include "game/TrafficHealth.h"

#include <gtest/gtest.h>

#include "engine/Render/MeshRenderer.h"
#include "engine/Render/ParticleSystem.h"
#include "game/ScoreManager.h"
#include "game/TrafficCar.h"
#include "CarTestSupport.h"

namespace {

using cartest::RaceWorld;

const glm::vec4 kGreen{0, 1, 0, 1}, kRed{1, 0, 0, 1};

class TrafficHealthTest : public ::testing::Test {
protected:
    void Start(int difficulty) {
        SavedProgress::Set(SavedProgress::Difficulty, difficulty);
        SavedProgress::Set(SavedProgress::TotalCoins, 1000);
        world.Load("Track");
        hud = world.engine.CreateObject("HUD")->AddComponent<ScoreManager>();
        traffic = world.Spawn("Cars/TrafficCar1", {4.f, 0.3f, 40.f});
        health = traffic->GetComponent<TrafficHealth>();
        world.Run(1);
    }
    float BarZ() const { return health->healthColor->GetTransform().LocalScale().z; }

    RaceWorld world;
    ScoreManager* hud = nullptr;
    engine::SceneObject* traffic = nullptr;
    TrafficHealth* health = nullptr;
};

TEST_F(TrafficHealthTest, RamsShrinkTheBarTurnItRedAndStartTheSmoke) {
    Start(1);
    ASSERT_NE(health, nullptr);
    EXPECT_EQ(health->healthColor->color, kGreen);
    EXPECT_FALSE(health->damageParticle->emissionEnabled);
    EXPECT_EQ(health->manager.Get(), hud);
    health->ChangeHealth(-30);
    EXPECT_EQ(health->totalHealth, 70);
    EXPECT_FLOAT_EQ(BarZ(), 35.f);
    EXPECT_EQ(health->healthColor->color, kGreen);
    EXPECT_FALSE(health->damageParticle->emissionEnabled);
    health->ChangeHealth(-30);
    EXPECT_FLOAT_EQ(BarZ(), 20.f);
    EXPECT_EQ(health->healthColor->color, kRed);
    EXPECT_TRUE(health->damageParticle->emissionEnabled);
    health->ChangeHealth(-25);  // 15: an odd half is cut towards zero
    EXPECT_FLOAT_EQ(BarZ(), 7.f);
    EXPECT_FALSE(traffic->IsDestroying());
}

// Destroyed at 9 or less: the coins are the difficulty times 10, the time bonus is paid at every difficulty.
TEST_F(TrafficHealthTest, WreckPaysCoinsByDifficultyAndTime) {
    for (int difficulty : {0, 1, 2, 3}) {
        SCOPED_TRACE(difficulty);
        RaceWorld fresh;
        SavedProgress::Set(SavedProgress::Difficulty, difficulty);
        SavedProgress::Set(SavedProgress::TotalCoins, 1000);
        fresh.Load("Track");
        auto* score = fresh.engine.CreateObject("HUD")->AddComponent<ScoreManager>();
        auto* car = fresh.Spawn("Cars/TrafficCar1", {4.f, 0.3f, 40.f})->GetComponent<TrafficHealth>();
        fresh.Run(1);
        const int time = score->timeSeccond;
        car->totalHealth = 10;
        car->ChangeHealth(-30);
        car->ChangeHealth(-30);  // a second contact in the same frame pays nothing more
        EXPECT_TRUE(car->GetSceneObject().IsDestroying());
        EXPECT_EQ(SavedProgress::Get(SavedProgress::TotalCoins), 1000 + 10 * difficulty);
        EXPECT_EQ(score->timeSeccond, time + score->awardedTime);
    }
}

TEST_F(TrafficHealthTest, ACarAboveAHundredShowsAFullBarAndIsNeverDamaged) {
    Start(3);
    health->totalHealth = 150;
    for (int i = 0; i < 6; ++i) health->ChangeHealth(-30);
    EXPECT_EQ(health->totalHealth, 150);
    EXPECT_FLOAT_EQ(BarZ(), 50.f);
    EXPECT_EQ(health->healthColor->color, kGreen);
    EXPECT_FALSE(traffic->IsDestroying());
}

TEST_F(TrafficHealthTest, WreckBurstsUpAndForward) {
    Start(2);
    for (int i = 0; i < 3; ++i) health->ChangeHealth(-30);
    health->ChangeHealth(-30);
    ASSERT_TRUE(traffic->IsDestroying());
    world.Run(1);
    EXPECT_EQ(world.engine.Find("TrafficCar1(Clone)"), nullptr);
    engine::SceneObject* wreck = world.engine.Find("TrafficCar1Wreck(Clone)");
    ASSERT_NE(wreck, nullptr);
    auto bodies = wreck->GetComponentsInChildren<engine::Rigidbody>();
    ASSERT_GE(bodies.size(), 2u);
    for (auto* body : bodies) {
        EXPECT_GT(body->Velocity().y, 1.f) << body->GetSceneObject().Name();
        EXPECT_GT(body->Velocity().z, 1.f) << body->GetSceneObject().Name();
    }
}


TEST_F(TrafficHealthTest, AnActiveCarIsPushedAlongItsForwardAxis) {
    Start(1);
    auto* mover = traffic->GetComponent<TrafficCar>();
    ASSERT_NE(mover, nullptr);
    const float z0 = traffic->GetTransform().Position().z;
    world.RunGameSeconds(1.0);
    EXPECT_NEAR(traffic->GetTransform().Position().z, z0, 0.05f);  // inert until its road piece wakes it
    mover->isActive = true;
    world.RunGameSeconds(2.0);
    EXPECT_GT(traffic->GetTransform().Position().z, z0 + 2.f);
    EXPECT_NEAR(traffic->GetTransform().Position().x, 4.f, 0.1f);
}

}  // namespace
