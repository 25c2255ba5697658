// The crash rules of the player car on the Track fixture with the real physics, by difficulty: rams of traffic,
// trucks, the stall after three seconds, contacts with the road, loose wheels and the health from the upgrade
// list. The exact speed limits (2.0 for a ram, 10.0 for a road contact) are shown with collisions handed to the
// car directly, the rest with bodies that really meet.
#include "game/FrontCrash.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "engine/AudioSource.h"
#include "engine/Physics/Collision.h"
#include "engine/UI/Slider.h"
#include "game/CameraFollow.h"
#include "game/CameraShake.h"
#include "game/ScoreManager.h"
#include "game/TrafficHealth.h"
#include "CarTestSupport.h"

namespace {

using cartest::RaceWorld;

class CrashRace {
public:
    // The Track with a HUD (health slider) and the camera rig, at a difficulty.
    void Start(int difficulty, int healthLevel = 0) {
        SavedProgress::Set(SavedProgress::Difficulty, difficulty);
        SavedProgress::Set(SavedProgress::HealthUpgrade, 0, healthLevel);
        SavedProgress::Set(SavedProgress::TotalCoins, 0);
        world.Load("Track");
        engine::SceneObject* hudObject = world.engine.CreateObject("HUD");
        hudObject->SetActive(false);
        hud = hudObject->AddComponent<ScoreManager>();
        hud->playerHealthSlider = world.engine.CreateObject("HealthSlider", hudObject)->AddComponent<engine::Slider>();
        hudObject->SetActive(true);
        follow = world.engine.CreateObject("Rig")->AddComponent<CameraFollow>();
        shake = world.engine.Find("MainCamera")->AddComponent<CameraShake>();
        crash = world.PlayerComponent<FrontCrash>();
        ASSERT_NE(crash, nullptr);
        world.Run(1);
    }

    engine::SceneObject* Traffic(const std::string& path, float z) { return world.Spawn(path, {0.f, 0.3f, z}); }

    // Runs until the predicate holds (checked after every frame) or the game time is over; answers whether it did.
    template <class P>
    bool RunUntil(P predicate, double seconds) {
        const double until = world.Now() + seconds;
        while (world.Now() < until) {
            world.Run(1);
            if (predicate()) return true;
        }
        return false;
    }

    int Count(const std::string& name) const {
        int n = 0;
        world.engine.ForEachLiveObject([&](engine::SceneObject& o) { n += o.Name() == name && !o.IsDestroying(); });
        return n;
    }
    bool Dead() const { return !world.Player() || world.Player()->IsDestroying(); }
    float CanvasVolume() const { return world.engine.Find("Canvas")->GetComponent<engine::AudioSource>()->volume; }

    // A collision of the car with that object as the other side.
    engine::Collision Hit(engine::SceneObject* other, const glm::vec3& relativeVelocity, int contacts = 1) {
        engine::Collision c;
        c.collider = other->GetComponent<engine::Collider>();
        c.gameObject = other;
        c.rigidbody = other->GetComponent<engine::Rigidbody>();
        c.relativeVelocity = relativeVelocity;
        for (int i = 0; i < contacts; ++i)
            c.contacts.push_back({other->GetTransform().Position() + glm::vec3(0, 0.8f, -2.f + 0.2f * i), {0, 0, -1},
                                  nullptr, c.collider, 0.f});
        return c;
    }

    RaceWorld world;
    ScoreManager* hud = nullptr;
    CameraFollow* follow = nullptr;
    CameraShake* shake = nullptr;
    FrontCrash* crash = nullptr;
};

class FrontCrashTest : public ::testing::Test, public CrashRace {};

TEST_F(FrontCrashTest, StartHealthComesFromTheSavedUpgradeLevel) {
    Start(1, 3);
    EXPECT_EQ(crash->totalHealth, crash->healthUpgrade.at(3));
    EXPECT_EQ(crash->totalHealthTemp, crash->healthUpgrade.at(3));
    EXPECT_FLOAT_EQ(hud->playerHealthSlider->MaxValue(), float(crash->healthUpgrade.at(3)));
    EXPECT_FLOAT_EQ(hud->playerHealthSlider->Value(), float(crash->healthUpgrade.at(3)));
    EXPECT_EQ(crash->difficulty, 1);
    EXPECT_EQ(crash->manager.Get(), hud);
    EXPECT_EQ(crash->shake.Get(), shake);
    crash->totalHealth = 20;
    crash->ChargeHealth();
    EXPECT_EQ(crash->totalHealth, crash->healthUpgrade.at(3));
    EXPECT_FLOAT_EQ(hud->playerHealthSlider->Value(), float(crash->healthUpgrade.at(3)));
}

TEST_F(FrontCrashTest, RamAtTwoOrLessOnlyPlaysTheSound) {
    Start(3);
    engine::SceneObject* other = Traffic("Cars/TrafficCar1", 30.f);
    auto* traffic = other->GetComponent<TrafficHealth>();
    world.Run(1);
    shake->rotateZ = shake->ShakeY = 0.f;
    crash->OnCollisionEnter(Hit(other, {0, 0, 2.0f}, 3));
    EXPECT_TRUE(crash->crashSound->IsPlaying());
    EXPECT_EQ(traffic->totalHealth, 100);
    EXPECT_EQ(crash->totalHealth, 100);
    EXPECT_EQ(Count("CrashSparks(Clone)"), 0);
    EXPECT_FLOAT_EQ(shake->rotateZ, 0.f);
    // Just above: every consequence, sparks at no more than particleCount of the contacts.
    crash->OnCollisionEnter(Hit(other, {0, 0, 2.01f}, 3));
    EXPECT_EQ(traffic->totalHealth, 70);
    EXPECT_EQ(crash->totalHealth, 90);
    EXPECT_EQ(Count("CrashSparks(Clone)"), 2);
    EXPECT_FLOAT_EQ(shake->rotateZ, 14.f);
    EXPECT_FLOAT_EQ(shake->ShakeY, 4.f);
}

// Runs a function as it is disabled. On the car's crash sound object, added after the audio source, it goes
// before the source stops: it sees whether the sound was playing as the car went.
class AsItGoes : public engine::Component {
public:
    std::function<void()> onDisable;
    void OnDisable() override {
        if (onDisable) onDisable();
    }
};

// Every way to die, each with its own lead-in, and then the same full check: the crash sound, the death shake, the
// camera driving on, the HUD's finish (no more pausing), the muted canvas, one wreck and one explosion in place of
// the car.
TEST(FrontCrashDeath, EachCauseWrecksTheCarAndStartsTheFinish) {
    struct Case {
        const char* cause;
        int difficulty;
        std::function<void(CrashRace&)> leadIn;  // kills the car, or sets up what kills it within `seconds`
        double seconds;
    };
    const std::vector<Case> cases{
        {"a truck, at difficulty 0", 0, [](CrashRace& f) { f.Traffic("Cars/Truck", 18.f); }, 3.0},
        {"standing still after three seconds", 1,
         [](CrashRace& f) {
             // A wall right in front: the car cannot get going.
             f.world.Box("Wall", "Untagged", {0.f, 1.f, 3.f}, {6.f, 2.f, 1.f});
             f.world.RunGameSeconds(2.9);
             EXPECT_FALSE(f.Dead());
             EXPECT_FALSE(f.crash->gameStarted);
             EXPECT_LT(glm::length(f.crash->rigid->Velocity()), 1.f);
         },
         0.3},
        {"a slow road contact", 1,
         [](CrashRace& f) { f.world.Box("Barrier", "Road", {0.f, 1.f, 4.f}, {6.f, 2.f, 1.f}); }, 2.5},
        {"a ram that empties the health and wrecks the traffic car too", 3,
         [](CrashRace& f) {
             engine::SceneObject* other = f.Traffic("Cars/TrafficCar1", 30.f);
             f.world.Run(1);
             other->GetComponent<TrafficHealth>()->totalHealth = 10;
             f.crash->totalHealth = 10;
             f.crash->OnCollisionEnter(f.Hit(other, {0, 0, 8.f}));
             EXPECT_TRUE(other->IsDestroying());
             EXPECT_EQ(SavedProgress::Get(SavedProgress::TotalCoins), 30);
         },
         0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cause);
        CrashRace f;
        f.Start(c.difficulty);
        auto soundAsTheCarWent = std::make_shared<bool>(false);
        f.crash->crashSound->GetSceneObject().AddComponent<AsItGoes>()->onDisable =
            [soundAsTheCarWent, sound = f.crash->crashSound] { *soundAsTheCarWent = sound && sound->IsPlaying(); };
        c.leadIn(f);
        ASSERT_TRUE(f.Dead() || f.RunUntil([&] { return f.Dead(); }, c.seconds)) << "still alive";
        EXPECT_TRUE(f.hud->raceEnding);
        EXPECT_TRUE(f.follow->isFinished);
        EXPECT_TRUE(f.hud->IsRoutineRunning("Finished"));
        EXPECT_FLOAT_EQ(f.CanvasVolume(), 0.f);
        // The shake alternates its sign every frame from the amount the crash set.
        EXPECT_FLOAT_EQ(std::abs(f.shake->rotateZ), 21.f);
        EXPECT_FLOAT_EQ(std::abs(f.shake->ShakeY), 10.f);
        f.world.Run(1);
        EXPECT_EQ(f.world.Player(), nullptr);
        EXPECT_TRUE(*soundAsTheCarWent) << "the crash sound";
        EXPECT_EQ(f.Count("Racer1Wreck(Clone)"), 1);
        EXPECT_EQ(f.Count("Explosion(Clone)"), 1);
    }
}

// The road rule adds the contact's relative speed and the car's own speed: below 10 wrecks, 10 does not.
TEST_F(FrontCrashTest, RoadContactLimitIsACombinedSpeedOfTen) {
    Start(1);
    engine::SceneObject* road = world.engine.Find("Ground/Tile0");
    world.Run(2);
    crash->rigid->SetVelocity({0.f, 0.f, 4.f});
    crash->OnCollisionEnter(Hit(road, {0.f, 6.f, 0.f}));
    EXPECT_FALSE(Dead());
    EXPECT_TRUE(crash->crashSound->IsPlaying());
    crash->OnCollisionEnter(Hit(road, {0.f, 5.99f, 0.f}));
    EXPECT_TRUE(Dead());
    EXPECT_TRUE(follow->isFinished);
}

// A counting ram pushes the rammed car along its own motion by force × 3 (one fixed step of it); a slow one does
// not. A twin car in the next lane, moving alike but not rammed, is the measure.
TEST_F(FrontCrashTest, ACountingRamPushesTheRammedCarAlongItsMotion) {
    Start(1);
    struct Case {
        float ramSpeed;
        bool pushed;
    };
    float x = 4.f;
    for (Case c : {Case{8.f, true}, Case{2.f, false}}) {
        SCOPED_TRACE(c.ramSpeed);
        engine::SceneObject* rammed = world.Spawn("Cars/TrafficCar1", {x, 0.3f, 60.f});
        engine::SceneObject* twin = world.Spawn("Cars/TrafficCar1", {x + 4.f, 0.3f, 60.f});
        x += 8.f;
        world.Run(1);
        auto* body = rammed->GetComponent<engine::Rigidbody>();
        auto* twinBody = twin->GetComponent<engine::Rigidbody>();
        body->SetVelocity({0.f, 0.f, 5.f});
        twinBody->SetVelocity({0.f, 0.f, 5.f});
        crash->OnCollisionEnter(Hit(rammed, {0.f, 0.f, c.ramSpeed}));
        ASSERT_FALSE(rammed->IsDestroying());
        world.Run(1);
        const float gain = c.pushed ? crash->force * 3.f / body->mass * 0.02f : 0.f;
        EXPECT_NEAR(body->Velocity().z - twinBody->Velocity().z, gain, 0.1f);
        EXPECT_NEAR(body->Velocity().x - twinBody->Velocity().x, 0.f, 0.05f);
    }
}

// Only a wreck from a slow road contact is thrown forward (by 143, one fixed step of it); the wreck left by
// PlayerDead lies where the car was.
TEST(FrontCrashWreck, OnlyTheRoadContactThrowsTheWreckForward) {
    for (bool road : {true, false}) {
        SCOPED_TRACE(road);
        CrashRace f;
        f.Start(1);
        f.world.Run(1);
        f.crash->rigid->SetVelocity(glm::vec3(0.f));
        if (road)
            f.crash->OnCollisionEnter(f.Hit(f.world.engine.Find("Ground/Tile0"), {0.f, 1.f, 0.f}));
        else
            f.crash->PlayerDead();
        ASSERT_TRUE(f.Dead());
        engine::SceneObject* wreck = f.world.engine.Find("Racer1Wreck(Clone)");
        ASSERT_NE(wreck, nullptr);
        auto* body = wreck->GetComponent<engine::Rigidbody>();
        f.world.Run(1);
        const float expected = road ? 143.f / body->mass * 0.02f : 0.f;
        EXPECT_NEAR(body->Velocity().z, expected, 0.05f);
    }
}

TEST_F(FrontCrashTest, ALooseWheelIsRemovedOnContact) {
    Start(1);
    engine::SceneObject* wheel = world.Box("LooseWheel", "Wheel", {0.f, 0.4f, 30.f}, {0.3f, 0.7f, 0.7f}, 0.5f);
    crash->OnCollisionEnter(Hit(wheel, {0, 0, 12.f}));
    EXPECT_TRUE(wheel->IsDestroying());
    EXPECT_FALSE(Dead());
}

// Ramming traffic always damages the traffic car; the player loses health only at difficulty 2 and 3.
TEST(FrontCrashRam, DamageToThePlayerDependsOnTheDifficulty) {
    struct Case {
        int difficulty, playerHealthAfter;
    };
    for (Case c : {Case{0, 100}, Case{1, 100}, Case{2, 90}, Case{3, 90}}) {
        SCOPED_TRACE(c.difficulty);
        CrashRace f;
        f.Start(c.difficulty);
        auto* traffic = f.Traffic("Cars/TrafficCar1", 16.f)->GetComponent<TrafficHealth>();
        ASSERT_TRUE(f.RunUntil([&] { return traffic->totalHealth != 100; }, 3.0)) << "no ram";
        EXPECT_EQ(traffic->totalHealth, 70);
        EXPECT_EQ(f.crash->totalHealth, c.playerHealthAfter);
        EXPECT_FLOAT_EQ(f.hud->playerHealthSlider->Value(), float(c.playerHealthAfter));
        EXPECT_GE(f.Count("CrashSparks(Clone)"), 1);
        EXPECT_LE(f.Count("CrashSparks(Clone)"), f.crash->particleCount);
        EXPECT_TRUE(f.crash->crashSound->IsPlaying());
        EXPECT_FALSE(f.Dead());
    }
}

// Once the stop rule is on, a speed of exactly 1.0 is already too slow.
TEST(FrontCrashStall, ASpeedOfOneOrLessKillsOnlyOnceTheRuleIsOn) {
    struct Case {
        bool ruleOn;
        float speed;
        bool dead;
    };
    for (Case c : {Case{true, 1.0f, true}, Case{true, 0.5f, true}, Case{true, 1.01f, false}, Case{false, 0.f, false}}) {
        SCOPED_TRACE(testing::Message() << c.ruleOn << " " << c.speed);
        CrashRace f;
        f.Start(1);
        f.crash->gameStarted = c.ruleOn;
        f.crash->rigid->SetVelocity({0.f, 0.f, c.speed});
        f.crash->Update();
        EXPECT_EQ(f.Dead(), c.dead);
        EXPECT_EQ(f.hud->raceEnding, c.dead);
    }
}

TEST_F(FrontCrashTest, AFastRoadContactOnlyPlaysTheSound) {
    Start(1);
    world.Box("Barrier", "Road", {0.f, 1.f, 24.f}, {6.f, 2.f, 1.f});
    crash->rigid->SetVelocity({0.f, 0.f, 20.f});
    ASSERT_TRUE(RunUntil([&] { return crash->crashSound->IsPlaying(); }, 2.0)) << "no contact";
    EXPECT_FALSE(Dead());
    EXPECT_FALSE(follow->isFinished);
}

}  // namespace
