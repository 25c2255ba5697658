// The visible wheels on the Track fixture with the real physics: they sit at their colliders and turn as the car
// rolls; in Simple driving the front ones are shown steering towards the player's side and back, without the
// colliders steering; cars far from the camera are left alone.
#include "game/CarWheels.h"

#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/Physics/WheelCollider.h"
#include "engine/Render/Camera.h"
#include "game/RacerController.h"
#include "CarTestSupport.h"

namespace {

using cartest::RaceWorld;

// The wheel model's turn about the car's up axis, in degrees, seen from the car.
float Yaw(const engine::SceneObject& car, const engine::SceneObject& wheel) {
    const glm::quat local = glm::inverse(car.GetTransform().Rotation()) * wheel.GetTransform().Rotation();
    const glm::vec3 axle = local * glm::vec3(1, 0, 0);
    return glm::degrees(std::atan2(-axle.z, axle.x));
}

TEST(CarWheels, WheelsSitAtTheirCollidersAndTurnAsTheCarRolls) {
    RaceWorld world;
    world.Load("Track");
    auto* racer = world.PlayerComponent<RacerController>();
    ASSERT_NE(racer, nullptr);
    auto* wheels = racer->GetComponent<CarWheels>();
    ASSERT_NE(wheels, nullptr);
    ASSERT_EQ(wheels->wheels.size(), 4u);
    world.RunGameSeconds(1.0);
    const glm::quat before = wheels->wheels[2]->GetTransform().Rotation();
    world.RunGameSeconds(0.1);
    for (size_t i = 0; i < 4; ++i) {
        glm::vec3 p;
        glm::quat q;
        wheels->wheelColliders[i]->GetWorldPose(p, q);
        EXPECT_LT(glm::length(wheels->wheels[i]->GetTransform().Position() - p), 1e-4f) << i;
    }
    const glm::quat after = wheels->wheels[2]->GetTransform().Rotation();
    EXPECT_LT(std::abs(glm::dot(before, after)), 0.9999f) << "the rear wheel has turned";
}

TEST(CarWheels, SimpleDrivingShowsTheFrontWheelsSteeringAndBackWhileTheCollidersStayStraight) {
    RaceWorld world;
    world.Load("Track");
    auto* racer = world.PlayerComponent<RacerController>();
    ASSERT_NE(racer, nullptr);
    auto* wheels = racer->GetComponent<CarWheels>();
    ASSERT_NE(wheels, nullptr);
    engine::SceneObject& car = racer->GetSceneObject();
    world.RunGameSeconds(0.5);
    racer->steerInput = 0.3f;
    world.RunGameSeconds(1.0);
    EXPECT_NEAR(Yaw(car, *wheels->wheels[0]), wheels->showSteer, 1.f);
    EXPECT_NEAR(Yaw(car, *wheels->wheels[1]), wheels->showSteer, 1.f);
    EXPECT_NEAR(Yaw(car, *wheels->wheels[2]), 0.f, 1.f);
    for (auto& c : wheels->wheelColliders) EXPECT_EQ(c->steerAngle, 0.f);
    racer->steerInput = -0.3f;
    world.RunGameSeconds(1.0);
    EXPECT_NEAR(Yaw(car, *wheels->wheels[0]), -wheels->showSteer, 1.f);
    racer->steerInput = 0.f;
    world.RunGameSeconds(1.0);
    EXPECT_NEAR(Yaw(car, *wheels->wheels[0]), 0.f, 1.f);
}

TEST(CarWheels, CarsFarFromTheCameraAreLeftAlone) {
    RaceWorld world;
    world.Load("Track");
    auto* racer = world.PlayerComponent<RacerController>();
    ASSERT_NE(racer, nullptr);
    auto* wheels = racer->GetComponent<CarWheels>();
    ASSERT_NE(wheels, nullptr);
    ASSERT_NE(engine::Camera::Main(), nullptr);
    wheels->visibleDistance = 0.01f;
    const glm::vec3 at = wheels->wheels[0]->GetTransform().LocalPosition();
    const glm::quat turned = wheels->wheels[0]->GetTransform().LocalRotation();
    world.RunGameSeconds(1.0);
    EXPECT_EQ(wheels->wheels[0]->GetTransform().LocalPosition(), at) << "where the template put it, on the car";
    EXPECT_EQ(wheels->wheels[0]->GetTransform().LocalRotation(), turned);
}

}  // namespace
