// The player car on the Track fixture: the spawn of the saved car.
#include "game/RacerController.h"

#include <gtest/gtest.h>

#include "CarTestSupport.h"

namespace {

using cartest::RaceWorld;

TEST(SpawnPoint, CreatesTheSavedCarAtItsPlace) {
    RaceWorld world;
    SavedProgress::Set(SavedProgress::CarID, 2);
    world.Load("Track");
    engine::SceneObject* car = world.Player();
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->Name(), "Racer3(Clone)");
    EXPECT_EQ(world.engine.FindAllWithTag("Player").size(), 1u);
    const glm::vec3 at = world.engine.Find("Spawn")->GetTransform().Position();
    EXPECT_NEAR(glm::length(car->GetTransform().Position() - at), 0.f, 1e-5);
}

}  // namespace
