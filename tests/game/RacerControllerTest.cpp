// The player car on the Track fixture with the real physics: the spawn, Simple mode's sideways slide and fixed
// heading, Realistic mode's boost power limits and its indifference to the speed upgrade, the garage, and what it
// hands the physics world to park against.
#include "game/RacerController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Log.h"
#include "engine/Physics/WheelCollider.h"
#include "engine/Render/Camera.h"
#include "engine/Render/ParticleSystem.h"
#include "game/FrontCrash.h"
#include "CarTestSupport.h"

namespace {

using cartest::RaceWorld;

float HeadingChange(const glm::quat& a, const glm::quat& b) {
    return glm::degrees(2.f * std::acos(std::min(1.f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))))));
}

// A stored "CarID" outside the three cars of the list drives the first car, with a warning naming the key and the
// value: the race never runs on with no car.
TEST(SpawnPoint, CreatesTheSavedCarAtItsPlace) {
    struct Case {
        int stored;
        const char* car;
    };
    for (const Case& c : {Case{2, "Racer3(Clone)"}, Case{0, "Racer1(Clone)"}, Case{3, "Racer1(Clone)"},
                          Case{-1, "Racer1(Clone)"}, Case{2147483647, "Racer1(Clone)"}}) {
        SCOPED_TRACE(c.stored);
        RaceWorld world;
        engine::LogCapture log;
        SavedProgress::Set(SavedProgress::CarID, c.stored);
        world.Load("Track");
        engine::SceneObject* car = world.Player();
        ASSERT_NE(car, nullptr);
        EXPECT_EQ(car->Name(), c.car);
        EXPECT_EQ(world.engine.FindAllWithTag("Player").size(), 1u);
        const glm::vec3 at = world.engine.Find("Spawn")->GetTransform().Position();
        EXPECT_NEAR(glm::length(car->GetTransform().Position() - at), 0.f, 1e-5);
        EXPECT_EQ(log.Contains(engine::LogLevel::Warning, "\"CarID\" is " + std::to_string(c.stored)), c.stored < 0 || c.stored > 2);
    }
}

TEST(RacerController, HandsItsCarToThePhysicsParkingWithTheMainCameraAfterIt) {
    RaceWorld world;
    world.Load("Track");
    engine::BulletPhysics* physics = engine::BulletPhysics::Current();
    ASSERT_NE(physics, nullptr);
    ASSERT_NE(world.Player(), nullptr);
    EXPECT_EQ(physics->ParkingFocus(), world.Player());
    ASSERT_NE(world.engine.FindWithTag("MainCamera"), nullptr);
    EXPECT_EQ(physics->ParkingFallback(), world.engine.FindWithTag("MainCamera"));
    EXPECT_EQ(physics->ParkingAxis(), glm::vec3(0, 0, 1));
}

TEST(RacerControllerSimple, SlidesSidewaysAtFivePointThreeWhateverTheSteeringValue) {
    for (float steer : {0.01f, 1.f, 7.f, -0.2f}) {
        SCOPED_TRACE(steer);
        RaceWorld world;
        world.Load("Track");
        auto* car = world.PlayerComponent<RacerController>();
        ASSERT_NE(car, nullptr);
        EXPECT_EQ(car->racerMode, RacerMode::Simple);
        world.RunGameSeconds(1.0);  // settle on the suspension
        const float x0 = car->GetTransform().Position().x;
        car->steerInput = steer;
        world.RunGameSeconds(1.0);
        const float moved = car->GetTransform().Position().x - x0;
        // The body's own sideways jiggle on its springs adds a few hundredths at most.
        EXPECT_NEAR(moved, steer > 0 ? 5.3f : -5.3f, 0.05f);
        EXPECT_GT(car->GetTransform().Position().z, 1.f);  // and it drives forward meanwhile
    }
}

TEST(RacerControllerSimple, HeadingNeverTurnsEvenWhenACollisionSpinsTheBody) {
    RaceWorld world;
    world.Load("Track");
    engine::Ref<RacerController> car = world.PlayerComponent<RacerController>();
    ASSERT_NE(car.Get(), nullptr);
    world.Run(1);
    const glm::quat start = car->rotationTemp;
    // A post in front of the left front corner: the off-centre hit spins the body.
    world.Box("Post", "Untagged", {-1.4f, 0.8f, 12.f}, {1.6f, 1.4f, 1.f});
    float largestSpin = 0.f;
    for (int i = 0; i < 80; ++i) {
        world.Run(1);
        ASSERT_NE(car.Get(), nullptr) << "frame " << i;
        largestSpin = std::max(largestSpin, glm::length(car->rigid->AngularVelocity()));
        ASSERT_LT(HeadingChange(car->GetTransform().Rotation(), start), 0.01f) << "frame " << i;
    }
    EXPECT_GT(largestSpin, 0.5f) << "the post should have been hit";
}

TEST(RacerControllerSimple, BodyTiltsTowardsTheSteeringAndRightsItself) {
    RaceWorld world;
    world.Load("Track");
    auto* car = world.PlayerComponent<RacerController>();
    ASSERT_NE(car, nullptr);
    world.Run(1);
    car->steerInput = 1.f;
    world.Run(20);
    // Steering right leans the body towards a negative z component.
    EXPECT_LT(car->carBody->GetTransform().Rotation().z, -1e-3f);
    car->steerInput = 0.f;
    world.Run(90);
    EXPECT_NEAR(car->carBody->GetTransform().Rotation().z, 0.f, 1e-3f);
}

// Where a Simple-mode car is after two game seconds with the given drive force and boost flag (the base force taken
// at start stays that of the saved speed level).
float SimpleDistanceAfterTwoSeconds(float moveSpeedFactor, bool boost, int speedLevel = 0) {
    RaceWorld world;
    SavedProgress::Set(SavedProgress::SpeedUpgrade, 0, speedLevel);
    world.Load("Track");
    auto* car = world.PlayerComponent<RacerController>();
    if (!car) return NAN;
    world.Run(1);
    car->moveSpeed = car->moveSpeedTemp * moveSpeedFactor;
    car->Boost = boost;
    world.RunGameSeconds(2.0);
    return car->GetTransform().Position().z;
}

TEST(RacerControllerSimple, SpeedLevelChoosesTheDriveForceAndBoostDoublesIt) {
    RaceWorld world;
    SavedProgress::Set(SavedProgress::SpeedUpgrade, 0, 3);
    world.Load("Track");
    auto* car = world.PlayerComponent<RacerController>();
    ASSERT_NE(car, nullptr);
    EXPECT_FLOAT_EQ(car->moveSpeed, car->speedUpgrades.at(3));
    EXPECT_NE(car->speedUpgrades.at(3), car->speedUpgrades.at(0));
    world.Run(1);
    EXPECT_FALSE(car->boostParticle1->emissionEnabled);
    car->Boost = true;
    world.Run(1);
    EXPECT_TRUE(car->boostParticle1->emissionEnabled);
    EXPECT_TRUE(car->boostParticle2->emissionEnabled);
    // Boosting at level 3 drives exactly as far as twice level 3's force does without boost.
    const float doubled = SimpleDistanceAfterTwoSeconds(2.f, false, 3);
    EXPECT_GT(doubled, SimpleDistanceAfterTwoSeconds(1.f, false, 3) + 0.5f);
    EXPECT_FLOAT_EQ(SimpleDistanceAfterTwoSeconds(1.f, true, 3), doubled);
}

// While boosting the drive force is twice the base force, whatever moveSpeed holds meanwhile.
TEST(RacerControllerSimple, BoostDrivesWithTwiceTheBaseForce) {
    const float doubled = SimpleDistanceAfterTwoSeconds(2.f, false);
    EXPECT_GT(doubled, SimpleDistanceAfterTwoSeconds(1.f, false) + 0.5f);
    EXPECT_FLOAT_EQ(SimpleDistanceAfterTwoSeconds(0.f, true), doubled);
    EXPECT_FLOAT_EQ(SimpleDistanceAfterTwoSeconds(5.f, true), doubled);
}

// Realistic: with boost the motor torque limit becomes ten times the base power and drops back on the first
// frame without it.
TEST(RacerControllerRealistic, BoostRaisesTheTorqueLimitTenfoldForAsLongAsItLasts) {
    RaceWorld world;
    SavedProgress::Set(SavedProgress::RealisticControl, SavedProgress::kYes);
    world.Load("Track");
    auto* car = world.PlayerComponent<RacerController>();
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->racerMode, RacerMode::Realistic);
    world.Run(1);
    const float base = car->maxPowerTemp;
    ASSERT_GT(base, 0.f);
    car->motorInput = 50.f;  // far above 1: the clamp shows
    car->steerInput = 3.f;
    auto torque = [&] { return car->wheel_Colliders[2]->motorTorque; };
    world.Run(1);
    EXPECT_FLOAT_EQ(torque(), base);
    EXPECT_FLOAT_EQ(car->wheel_Colliders[3]->motorTorque, base);
    EXPECT_FLOAT_EQ(car->wheel_Colliders[0]->steerAngle, car->maxSteer);
    EXPECT_FLOAT_EQ(car->wheel_Colliders[0]->motorTorque, 0.f);
    car->Boost = true;
    for (int i = 0; i < 3; ++i) {
        world.Run(1);
        EXPECT_FLOAT_EQ(torque(), 10.f * base) << "boosted frame " << i;
        EXPECT_TRUE(car->boostParticle1->emissionEnabled);
    }
    car->Boost = false;
    world.Run(1);
    EXPECT_FLOAT_EQ(torque(), base);
    EXPECT_FALSE(car->boostParticle2->emissionEnabled);
    car->motorInput = 0.5f;
    world.Run(1);
    EXPECT_FLOAT_EQ(torque(), 0.5f * base);
}

// Where a Realistic-mode car is after a few frames with the motor off, each frame given its boost flag or the
// power it starts with (nothing given: as the controller left it).
float RealisticDistance(const std::vector<bool>& boost, const std::vector<float>& powerFactor) {
    RaceWorld world;
    SavedProgress::Set(SavedProgress::RealisticControl, SavedProgress::kYes);
    world.Load("Track");
    auto* car = world.PlayerComponent<RacerController>();
    if (!car) return NAN;
    world.Run(1);
    for (size_t i = 0; i < std::max(boost.size(), powerFactor.size()); ++i) {
        car->motorInput = 0.f;  // only the push on the body moves the car
        if (i < boost.size()) car->Boost = boost[i];
        if (i < powerFactor.size()) car->maxPower = car->maxPowerTemp * powerFactor[i];
        world.Run(1);
    }
    world.RunGameSeconds(0.2);
    return car->GetTransform().Position().z;
}

// The push uses the power the previous frame left: two boosted frames and one without push with 10, 100 and 10
// times the base power.
TEST(RacerControllerRealistic, BoostPushesWithTenThenAHundredTimesTheBasePower) {
    const float boosted = RealisticDistance({true, true, false}, {});
    EXPECT_FLOAT_EQ(boosted, RealisticDistance({}, {10.f, 100.f, 10.f}));
    EXPECT_GT(boosted, RealisticDistance({}, {10.f, 10.f, 10.f}) + 1e-3f);
}

TEST(RacerControllerRealistic, WheelModelsFollowTheirColliders) {
    RaceWorld world;
    SavedProgress::Set(SavedProgress::RealisticControl, SavedProgress::kYes);
    world.Load("Track");
    auto* car = world.PlayerComponent<RacerController>();
    ASSERT_NE(car, nullptr);
    car->steerInput = 0.5f;
    world.RunGameSeconds(1.0);
    for (size_t i = 0; i < 4; ++i) {
        glm::vec3 p;
        glm::quat q;
        car->wheel_Colliders[i]->GetWorldPose(p, q);
        EXPECT_LT(glm::length(car->wheel_Transforms[i]->GetTransform().Position() - p), 1e-4f) << i;
        EXPECT_LT(HeadingChange(car->wheel_Transforms[i]->GetTransform().Rotation(), q), 0.01f) << i;
    }
}

// Distance driven in two game seconds with a given mode and saved speed level.
float DistanceAfterTwoSeconds(bool realistic, int speedLevel) {
    RaceWorld world;
    SavedProgress::Set(SavedProgress::RealisticControl, realistic ? SavedProgress::kYes : 0);
    SavedProgress::Set(SavedProgress::SpeedUpgrade, 0, speedLevel);
    world.Load("Track");
    auto* car = world.PlayerComponent<RacerController>();
    if (!car) return NAN;
    car->motorInput = 1.f;
    world.RunGameSeconds(2.0);
    return car->GetTransform().Position().z;
}

// Where a Simple-mode car is after two game seconds of steering right, with its power and steering limit scaled.
glm::vec3 SimplePlaceAfterTwoSeconds(float powerAndSteerFactor) {
    RaceWorld world;
    world.Load("Track");
    auto* car = world.PlayerComponent<RacerController>();
    if (!car) return glm::vec3(NAN);
    car->maxPower *= powerAndSteerFactor;
    car->maxSteer *= powerAndSteerFactor;
    car->steerInput = 0.5f;
    world.RunGameSeconds(2.0);
    return car->GetTransform().Position();
}

TEST(RacerControllerSimple, PowerAndSteeringLimitHaveNoEffect) {
    const glm::vec3 plain = SimplePlaceAfterTwoSeconds(1.f), scaled = SimplePlaceAfterTwoSeconds(10.f);
    EXPECT_FLOAT_EQ(plain.x, scaled.x);
    EXPECT_FLOAT_EQ(plain.z, scaled.z);
}

TEST(RacerControllerRealistic, SavedSpeedUpgradeHasNoEffect) {
    EXPECT_FLOAT_EQ(DistanceAfterTwoSeconds(true, 0), DistanceAfterTwoSeconds(true, 5));
    // ... while in Simple mode it does.
    EXPECT_GT(DistanceAfterTwoSeconds(false, 5), DistanceAfterTwoSeconds(false, 0) + 0.5f);
}

// CameraFOV called once a frame, as a scene element would: the view widens towards 67 by a tenth of the gap per
// game second while boosting, never past it, and narrows back to 60 by the whole gap per game second after.
TEST(RacerControllerCamera, FieldOfViewEasesTowardsSixtySevenWhileBoostingAndBackToSixtyAfter) {
    RaceWorld world;
    world.Load("Track");
    auto* car = world.PlayerComponent<RacerController>();
    ASSERT_NE(car, nullptr);
    world.Run(1);
    ASSERT_NE(car->mainCamera.Get(), nullptr);
    const float& fov = car->mainCamera->fieldOfView;
    EXPECT_FLOAT_EQ(fov, 60.f);
    // Eases for that much game time, checking every frame that the view only moves towards where it is going.
    auto easeFor = [&](double seconds, float towards) {
        const double until = world.Now() + seconds - 1e-6;
        while (world.Now() < until) {
            const float before = fov;
            world.Run(1);
            car->CameraFOV();
            if (towards > before ? !(fov > before && fov <= towards) : !(fov < before && fov >= towards)) {
                ADD_FAILURE() << "from " << before << " to " << fov << " on the way to " << towards;
                break;
            }
        }
        return fov;
    };
    car->Boost = true;
    const float widened = 7.f * (1.f - std::exp(-0.1f));  // after one game second
    EXPECT_NEAR(easeFor(1.0, 67.f), 60.f + widened, 0.02f);
    EXPECT_NEAR(easeFor(59.0, 67.f), 67.f, 0.05f);
    car->Boost = false;
    const float wide = fov;
    EXPECT_NEAR(easeFor(1.0, 60.f), 60.f + (wide - 60.f) * std::exp(-1.f), 0.1f);
    EXPECT_NEAR(easeFor(9.0, 60.f), 60.f, 0.01f);
}

TEST(RacerControllerGarage, ShowCarStandsStillAndTheGameRunsAtDoubleSpeed) {
    RaceWorld world;
    world.engine.GetTime().SetTimeScale(1.f);
    world.Load("Garage");
    auto* car = world.PlayerComponent<RacerController>();
    ASSERT_NE(car, nullptr);
    EXPECT_FLOAT_EQ(world.engine.GetTime().TimeScale(), 2.f);
    EXPECT_FALSE(car->Enabled());
    world.Run(2);
    const glm::vec3 start = car->GetTransform().Position();
    world.RunGameSeconds(3.0);
    EXPECT_NEAR(car->GetTransform().Position().z, start.z, 0.05f);
    auto* crash = world.PlayerComponent<FrontCrash>();
    ASSERT_NE(crash, nullptr);
    EXPECT_FALSE(crash->Enabled());
    // Standing still in the garage is no stall.
    world.RunGameSeconds(3.0);
    EXPECT_NE(world.Player(), nullptr);
}

}  // namespace
