// Driving input and the boost bar on the Track fixture with the spawned car: steering from the keyboard axis or
// the on-screen operations, and the drain of the bar by boost runs.
#include "game/InputSystem.h"

#include <gtest/gtest.h>

#include "engine/AudioSource.h"
#include "engine/UI/Slider.h"
#include "game/RacerController.h"
#include "CarTestSupport.h"

namespace {

using cartest::RaceWorld;

class InputSystemTest : public ::testing::Test {
protected:
    // Boost level 1 of car 0 drains 10 points per step.
    void SetUp() override {
        SavedProgress::Set(SavedProgress::BoostUpgrade, 0, 1);
        world.Load("Track");
        engine::SceneObject* bar = world.engine.CreateObject("BoostBar");
        slider = bar->AddComponent<engine::Slider>();
        engine::SceneObject* o = world.engine.CreateObject("Input");
        o->SetActive(false);
        input = o->AddComponent<InputSystem>();
        input->controllType = ControllType::Keyboard;
        input->boostUpgrade = {5.f, 10.f, 25.f};
        input->boostBar = slider;
        input->nitroBurst = o->AddComponent<engine::AudioSource>();
        input->nitroBurst->clip = "Sounds/boost";
        o->SetActive(true);
        world.Run(1);  // the start routine finds the car at the end of the first frame
        car = world.PlayerComponent<RacerController>();
        ASSERT_NE(car, nullptr);
        ASSERT_EQ(input->carController.Get(), car);
    }

    void Step() { world.RunGameSeconds(InputSystem::kDrainStep); }

    RaceWorld world;
    engine::Slider* slider = nullptr;
    InputSystem* input = nullptr;
    RacerController* car = nullptr;
};

TEST_F(InputSystemTest, StartFillsTheBarAndTakesTheDrainOfTheSavedLevel) {
    EXPECT_FLOAT_EQ(slider->MaxValue(), 100.f);
    EXPECT_FLOAT_EQ(slider->Value(), 100.f);
    EXPECT_FLOAT_EQ(input->boostValueReducer, 10.f);
    world.Run(1);  // the first frame with the car: the throttle opens
    EXPECT_FLOAT_EQ(car->motorInput, 1.f);
}

TEST_F(InputSystemTest, OneRunDrainsEveryTenthOfASecondUntilTheBarIsEmpty) {
    input->Boost();
    EXPECT_TRUE(car->Boost);
    for (int step = 1; step <= 9; ++step) {
        Step();
        EXPECT_FLOAT_EQ(slider->Value(), 100.f - 10.f * step) << "step " << step;
        EXPECT_TRUE(car->Boost) << "step " << step;
        EXPECT_TRUE(input->nitroBurst->IsPlaying()) << "step " << step;
    }
    Step();
    EXPECT_FLOAT_EQ(slider->Value(), 0.f);
    EXPECT_FALSE(car->Boost);
    EXPECT_FALSE(input->nitroBurst->IsPlaying());
    EXPECT_FALSE(input->IsRoutineRunning("BoostBar"));
}

TEST_F(InputSystemTest, ASecondRunDoublesTheDrainAndBothEndOnTheSameStep) {
    input->Boost();
    Step();
    EXPECT_FLOAT_EQ(slider->Value(), 90.f);
    input->Boost();
    for (int step = 1; step <= 4; ++step) {
        Step();
        EXPECT_FLOAT_EQ(slider->Value(), 90.f - 20.f * step) << "step " << step;
        EXPECT_TRUE(car->Boost);
    }
    Step();  // 10 left: the first run empties the bar, the second finds it empty
    EXPECT_FLOAT_EQ(slider->Value(), 0.f);
    EXPECT_FALSE(car->Boost);
    EXPECT_FALSE(input->IsRoutineRunning("BoostBar"));
}

TEST_F(InputSystemTest, ABoostOnAnEmptyBarLastsOneStep) {
    slider->SetValue(0.f);
    input->Boost();
    EXPECT_TRUE(car->Boost);
    world.Run(2);  // 2/30 s of game time: the step is not over yet
    EXPECT_TRUE(car->Boost);
    world.Run(1);
    EXPECT_FALSE(car->Boost);
}

TEST_F(InputSystemTest, KeyboardAxisReplacesTheSteeringAndSpaceStartsABoost) {
    world.engine.GetInput().QueueAxis("Horizontal", 0.5f);
    world.Run(1);
    // axis × frame time × steerSpeed × 2, the frame lasting 1/30 s of game time
    EXPECT_NEAR(car->steerInput, 0.5f * (1.f / 30) * car->steerSpeed * 2.f, 1e-4);
    input->Steer(-1.f);  // on-screen operations do nothing with the keyboard
    input->SteerUp();
    EXPECT_NEAR(car->steerInput, 1.f, 1e-4);
    world.engine.GetInput().QueueKey("Space", true);
    world.Run(1);
    EXPECT_TRUE(car->Boost);
    EXPECT_TRUE(input->IsRoutineRunning("BoostBar"));
}

TEST_F(InputSystemTest, MobileSteeringEasesOutAndBackAndIgnoresTheAxis) {
    input->controllType = ControllType::Mobile;
    world.engine.GetInput().QueueAxis("Horizontal", 1.f);
    // Short frames (1/120 s of game time) so the easing factors stay below 1.
    world.engine.Frame(1.0 / 240);
    EXPECT_FLOAT_EQ(car->steerInput, 0.f);
    input->Steer(1.f);  // factor 30/120 = 0.25
    EXPECT_NEAR(car->steerInput, 0.25f, 1e-4);
    input->Steer(1.f);
    EXPECT_NEAR(car->steerInput, 0.4375f, 1e-4);
    input->SteerUp();  // three times as fast back: factor 0.75
    EXPECT_NEAR(car->steerInput, 0.4375f * 0.25f, 1e-4);
    EXPECT_GT(car->steerInput, 0.f);
    world.engine.GetInput().QueueKey("Space", true);
    world.engine.Frame(1.0 / 240);
    EXPECT_TRUE(car->Boost);
}

TEST(InputSystemStart, AutoSwitchForcesMobile) {
    RaceWorld world;
    world.Load("Track");
    engine::SceneObject* o = world.engine.CreateObject("Input");
    o->SetActive(false);
    auto* input = o->AddComponent<InputSystem>();
    input->controllType = ControllType::Keyboard;
    input->autoSwitch = true;
    input->boostUpgrade = {5.f};
    o->SetActive(true);
    world.Run(1);
    EXPECT_EQ(input->controllType, ControllType::Mobile);
}

}  // namespace
