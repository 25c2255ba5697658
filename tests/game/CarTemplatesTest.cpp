// The shipped car and effect templates: what the race components need on them, and the per-level value lists
// one longer than the garage's price lists of assets/Cars/CarList.json.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/Physics/WheelCollider.h"
#include "engine/Render/MeshRenderer.h"
#include "engine/Render/ParticleSystem.h"
#include "game/FrontCrash.h"
#include "game/RacerController.h"
#include "game/TimedObjectDestroyer.h"
#include "game/TrafficCar.h"
#include "game/TrafficHealth.h"
#include "CarTestSupport.h"

namespace {

using cartest::RaceWorld;

// Parses the file again on each call. A missing or malformed file makes the parse throw, so the
// calling test fails rather than going on with an empty list.
nlohmann::json CarList() {
    std::ifstream in(cartest::kSource / "assets/Cars/CarList.json");
    return nlohmann::json::parse(in);
}

// Uses EXPECT throughout, so one run names every mesh whose shape was not recognised instead of
// stopping at the first.
void ExpectDrawable(const engine::SceneObject& root) {
    auto meshes = root.GetComponentsInChildren<engine::MeshRenderer>(true);
    EXPECT_GE(meshes.size(), 3u) << root.Name();
    for (auto* m : meshes) EXPECT_NE(m->Shape(), engine::MeshShape::Unknown) << root.Name() << ": " << m->mesh;
}

// Looks at the templates themselves, with no scene loaded and no car spawned, so the numbers
// compared are the shipped ones. The ASSERTs guard pointers and lists used further down; a failed
// one ends the test for the remaining cars too.
TEST(CarTemplates, PlayerCarsFitTheControllerAndTheGaragePrices) {
    RaceWorld world;
    const nlohmann::json list = CarList();
    // A saved level indexes the value lists from 0 and a price pays for one step up, so level 0
    // needs a value but no price: three prices go with four values.
    const size_t healthLevels = list.at("healthPrice").size() + 1, speedLevels = list.at("speedPrice").size() + 1;
    // Without a minimum, an empty list would skip the loop and still satisfy the size comparisons
    // after it.
    ASSERT_GE(list.at("cars").size(), 3u);
    EXPECT_EQ(list.at("carPrices").size(), list.at("cars").size());
    EXPECT_EQ(list.at("boostUpgrade").size(), list.at("boostPrice").size() + 1);
    // Sets drop duplicates, so their sizes at the end tell whether the cars differ.
    std::set<float> powers, firstSpeeds;
    std::set<int> firstHealths;
    for (const auto& path : list.at("cars")) {
        SCOPED_TRACE(path.get<std::string>());
        engine::SceneObject* car = world.engine.GetAssets().Template(path.get<std::string>());
        ASSERT_NE(car, nullptr);
        EXPECT_EQ(car->Tag(), "Player");
        auto* controller = car->GetComponent<RacerController>();
        auto* crash = car->GetComponent<FrontCrash>();
        ASSERT_NE(controller, nullptr);
        ASSERT_NE(crash, nullptr);
        EXPECT_NE(car->GetComponent<engine::Rigidbody>(), nullptr);
        EXPECT_NE(car->GetComponent<engine::Collider>(), nullptr);
        // The counts are checked first because the loops below would pass on empty lists.
        ASSERT_EQ(controller->wheel_Colliders.size(), 4u);
        ASSERT_EQ(controller->wheel_Transforms.size(), 4u);
        for (auto& w : controller->wheel_Colliders) EXPECT_NE(w.Get(), nullptr);
        for (auto& w : controller->wheel_Transforms) EXPECT_NE(w.Get(), nullptr);
        EXPECT_NE(controller->boostParticle1.Get(), nullptr);
        EXPECT_NE(controller->boostParticle2.Get(), nullptr);
        EXPECT_NE(controller->COM.Get(), nullptr);
        EXPECT_NE(controller->carBody.Get(), nullptr);
        EXPECT_EQ(controller->speedUpgrades.size(), speedLevels);
        EXPECT_EQ(crash->healthUpgrade.size(), healthLevels);
        EXPECT_NE(crash->deadPrefab.Get(), nullptr);
        EXPECT_NE(crash->deadExplosion.Get(), nullptr);
        EXPECT_NE(crash->crashParticle.Get(), nullptr);
        EXPECT_NE(crash->crashSound.Get(), nullptr);
        ExpectDrawable(*car);
        powers.insert(controller->maxPower);
        firstSpeeds.insert(controller->speedUpgrades.front());
        firstHealths.insert(crash->healthUpgrade.front());
        // Better levels are better.
        for (size_t i = 1; i < controller->speedUpgrades.size(); ++i)
            EXPECT_GT(controller->speedUpgrades[i], controller->speedUpgrades[i - 1]);
        // Strict, as for the speeds: 100 followed by 100 fails, since a paid level must bring
        // something.
        for (size_t i = 1; i < crash->healthUpgrade.size(); ++i) EXPECT_GT(crash->healthUpgrade[i], crash->healthUpgrade[i - 1]);
    }
    // Every car needs its own value in each of the three: powers of 10, 10 and 12 would leave two
    // entries for three cars.
    EXPECT_EQ(powers.size(), list.at("cars").size());
    EXPECT_EQ(firstSpeeds.size(), list.at("cars").size());
    EXPECT_EQ(firstHealths.size(), list.at("cars").size());
    // This list belongs to the car list and not to a car, so it is checked once, and here a better
    // level is a smaller number.
    const auto& drain = list.at("boostUpgrade");
    for (size_t i = 1; i < drain.size(); ++i) EXPECT_LT(drain[i].get<float>(), drain[i - 1].get<float>());
}

TEST(CarTemplates, TrafficCarsHaveHealthAndAWreckOfSeveralBodies) {
    RaceWorld world;
    for (const char* path : {"Cars/TrafficCar1", "Cars/TrafficCar2"}) {
        SCOPED_TRACE(path);
        engine::SceneObject* car = world.engine.GetAssets().Template(path);
        EXPECT_EQ(car->Tag(), "Car");
        // The crash rules push the body of the collider's own object and look for the health there.
        EXPECT_NE(car->GetComponent<engine::Collider>(), nullptr);
        EXPECT_NE(car->GetComponent<engine::Rigidbody>(), nullptr);
        EXPECT_NE(car->GetComponent<TrafficCar>(), nullptr);
        auto* health = car->GetComponent<TrafficHealth>();
        ASSERT_NE(health, nullptr);
        ASSERT_NE(health->healthColor.Get(), nullptr);
        EXPECT_FLOAT_EQ(health->healthColor->GetTransform().LocalScale().z, 50.f);
        EXPECT_NE(health->damageParticle.Get(), nullptr);
        // An ASSERT, because the wreck is dereferenced for its bodies and its meshes.
        ASSERT_NE(health->deadModel.Get(), nullptr);
        EXPECT_GE(health->deadModel->GetComponentsInChildren<engine::Rigidbody>(true).size(), 2u);
        ExpectDrawable(*car);
        ExpectDrawable(*health->deadModel);
    }
    // The truck has its own tag, which the crash rules tell apart from "Car"; no health or wreck
    // is asked of it.
    engine::SceneObject* truck = world.engine.GetAssets().Template("Cars/Truck");
    EXPECT_EQ(truck->Tag(), "Truck");
    EXPECT_NE(truck->GetComponent<TrafficCar>(), nullptr);
    ExpectDrawable(*truck);
}

TEST(CarTemplates, EffectsAreParticlesThatRemoveThemselves) {
    RaceWorld world;
    for (const char* path : {"Effects/CrashSparks", "Effects/Explosion"}) {
        SCOPED_TRACE(path);
        engine::SceneObject* effect = world.engine.GetAssets().Template(path);
        EXPECT_FALSE(effect->GetComponentsInChildren<engine::ParticleSystem>(true).empty());
        // Particles may sit on a child, but the destroyer must be on the root for the whole effect
        // to go.
        auto* destroyer = effect->GetComponent<TimedObjectDestroyer>();
        ASSERT_NE(destroyer, nullptr);
        EXPECT_GT(destroyer->lifeTime, 0.f);
    }
}

TEST(TimedDestroy, RemovesItsObjectAfterItsLifeTimeOfGameTime) {
    RaceWorld world;
    world.Load("Track");  // the car sets the game speed to 2.0
    engine::SceneObject* sparks = world.Spawn("Effects/CrashSparks", {0, 1, 5});
    const float life = sparks->GetComponent<TimedObjectDestroyer>()->lifeTime;
    // The raw pointer must not be used once the object is gone; the reference then answers null.
    engine::Ref<engine::SceneObject> ref(sparks);
    world.Run(1);
    // The first frame adds at most 1/30 s and the wait overshoots by less than another, so the age
    // is still under life - 0.03. The next 0.15 s carries it past the life time by at least 0.05.
    world.RunGameSeconds(life - 0.1);
    EXPECT_NE(ref.Get(), nullptr);
    world.RunGameSeconds(0.15);
    EXPECT_EQ(ref.Get(), nullptr);
}

}  // namespace
