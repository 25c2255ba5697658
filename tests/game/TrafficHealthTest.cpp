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

// Destroyed at 9 or less: the coins are the difficulty times the award (10), the time bonus is paid at every
// difficulty. A stored difficulty outside 0 … 3 is clamped into it first, an award below 0 pays nothing, and the
// sum stops at the int range: the balance never wraps.
TEST_F(TrafficHealthTest, WreckPaysCoinsByDifficultyAndTime) {
    constexpr int kMax = 2147483647;
    struct Case {
        int difficulty, coins, award, expected;
    };
    for (const Case& c : {Case{0, 1000, 10, 1000}, Case{1, 1000, 10, 1010}, Case{2, 1000, 10, 1020},
                          Case{3, 1000, 10, 1030}, Case{-1, 1000, 10, 1000}, Case{1000, 1000, 10, 1030},
                          Case{kMax, 1000, 10, 1030}, Case{3, kMax, 10, kMax}, Case{3, kMax - 5, 10, kMax},
                          Case{3, 1000, -50, 1000}, Case{3, 1000, kMax, kMax}, Case{2, -kMax - 1, kMax, -1}}) {
        SCOPED_TRACE(testing::Message() << "difficulty " << c.difficulty << ", coins " << c.coins << ", award " << c.award);
        RaceWorld fresh;
        SavedProgress::Set(SavedProgress::Difficulty, c.difficulty);
        SavedProgress::Set(SavedProgress::TotalCoins, c.coins);
        fresh.Load("Track");
        auto* score = fresh.engine.CreateObject("HUD")->AddComponent<ScoreManager>();
        auto* car = fresh.Spawn("Cars/TrafficCar1", {4.f, 0.3f, 40.f})->GetComponent<TrafficHealth>();
        fresh.Run(1);
        const int time = score->timeSeccond;
        car->awardedCoins = c.award;
        car->totalHealth = 10;
        car->ChangeHealth(-30);
        car->ChangeHealth(-30);  // a second contact in the same frame pays nothing more
        EXPECT_TRUE(car->GetSceneObject().IsDestroying());
        EXPECT_EQ(SavedProgress::Get(SavedProgress::TotalCoins), c.expected);
        EXPECT_EQ(score->timeSeccond, time + score->awardedTime);
    }
}

// The limits of each state: damaged up to and including 100, red and smoking below 50, wrecked at 9 or less, and a
// car already at 0 or less shows no bar.
TEST_F(TrafficHealthTest, EachStateBeginsExactlyAtItsLimit) {
    struct Case {
        int health, amount, healthAfter;
        float barZ;
        bool red, smoke, wrecked;
    };
    const Case cases[] = {
        {100, -30, 70, 35.f, false, false, false}, {101, -30, 101, 50.f, false, false, false},
        {80, -30, 50, 25.f, false, false, false},  {80, -31, 49, 24.f, true, true, false},
        {40, -30, 10, 5.f, true, true, false},     {39, -30, 9, 4.f, true, true, true},
        {0, -30, 0, 0.f, false, true, true},
    };
    Start(1);
    float x = -6.f;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.health << " " << c.amount);
        engine::SceneObject* car = world.Spawn("Cars/TrafficCar1", {x += 3.f, 0.3f, 60.f});
        world.Run(1);
        auto* h = car->GetComponent<TrafficHealth>();
        h->totalHealth = c.health;
        h->ChangeHealth(c.amount);
        EXPECT_EQ(h->totalHealth, c.healthAfter);
        EXPECT_FLOAT_EQ(h->healthColor->GetTransform().LocalScale().z, c.barZ);
        EXPECT_EQ(h->healthColor->color, c.red ? kRed : kGreen);
        EXPECT_EQ(h->damageParticle->emissionEnabled, c.smoke);
        EXPECT_EQ(car->IsDestroying(), c.wrecked);
    }
    // A car at 0 or less loses its bar on every axis.
    engine::SceneObject* gone = world.Spawn("Cars/TrafficCar1", {-4.f, 0.3f, 80.f});
    world.Run(1);
    auto* h = gone->GetComponent<TrafficHealth>();
    h->totalHealth = -5;
    h->ChangeHealth(-30);
    EXPECT_EQ(h->healthColor->GetTransform().LocalScale(), glm::vec3(0.f));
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
