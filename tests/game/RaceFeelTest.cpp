// The shipped first level as a player feels it: the view widens and speed lines come while boosting and go after,
// the speedometer reads the car's speed, the coin balance is on the HUD with a "+N" when a wreck pays, the boost
// button acts on the touch, and the controls follow the device: two fingers steer and boost at once, --mobile shows
// the on-screen steering from the start, and the help names the controls in use.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

#include <glm/geometric.hpp>

#include "app/ApplicationTypes.h"
#include "engine/Engine.h"
#include "engine/Physics/BulletPhysics.h"
#include "engine/Physics/Rigidbody.h"
#include "engine/SceneManager.h"
#include "engine/Render/Camera.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Slider.h"
#include "engine/UI/Text.h"
#include "game/CoinCounter.h"
#include "game/ControlMode.h"
#include "game/InputSystem.h"
#include "game/RacerController.h"
#include "game/Speedometer.h"
#include "game/TrafficHealth.h"
#include "menus/progress/SavedProgress.h"

namespace {

constexpr double kFrame = 1.0 / 60;

class RaceFeelTest : public ::testing::Test {
protected:
    void Start(bool mobile = false, int difficulty = 1) {
        VeloraGame::RegisterApplicationTypes();
        engine::EngineOptions o;
        o.assetsDir = VELORA_SOURCE_DIR "/assets";
        o.mobile = mobile;
        engine.reset();
        engine = std::make_unique<engine::Engine>(o);
        engine->SetPhysics(std::make_unique<engine::BulletPhysics>(*engine));
        SavedProgress::Set(SavedProgress::Difficulty, difficulty);
        SavedProgress::Set(SavedProgress::TotalCoins, 100);
        SavedProgress::Set(SavedProgress::FirstHelp, 0);  // the help panel shows
        ASSERT_TRUE(engine->Scenes().LoadSceneNow("Level1"));
        Run(2);
        input = engine->FindObjectOfType<InputSystem>();
        ASSERT_NE(input, nullptr);
        car = input->carController.Get();
        ASSERT_NE(car, nullptr);
        camera = engine::Camera::Main();
        ASSERT_NE(camera, nullptr);
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) engine->Frame(kFrame);
    }
    engine::Text& Label(const std::string& path) { return *engine->Find(path)->GetComponent<engine::Text>(); }
    glm::vec2 Centre(const std::string& path) {
        return engine->Find(path)->GetComponent<engine::RectTransform>()->ScreenRect().Center();
    }
    void Touch(int finger, const std::string& path) {
        const glm::vec2 at = Centre(path);
        engine->GetInput().QueuePointerMove(at.x, at.y, finger);
        engine->GetInput().QueuePointerButton(0, true, finger);
    }

    std::unique_ptr<engine::Engine> engine;
    InputSystem* input = nullptr;
    RacerController* car = nullptr;
    engine::Camera* camera = nullptr;
};

TEST_F(RaceFeelTest, BoostingWidensTheViewAndBringsSpeedLinesThatGoAfterwards) {
    Start();
    Run(30);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 60.f);
    EXPECT_EQ(camera->speedLines, 0.f);
    input->Boost();
    Run(20);
    ASSERT_TRUE(car->Boost);
    const float wide = camera->fieldOfView;
    EXPECT_GT(wide, 60.05f) << "the car's field-of-view easing runs every frame";
    EXPECT_LT(wide, 67.f);
    EXPECT_GT(camera->speedLines, 0.5f);
    // The bar (5 a step at the first boost level) is empty after 20 steps: 1 s at double speed.
    for (int i = 0; i < 120 && car->Boost; ++i) Run(1);
    ASSERT_FALSE(car->Boost);
    const float widest = camera->fieldOfView;
    EXPECT_GT(widest, wide);
    Run(30);
    EXPECT_LT(camera->fieldOfView, widest) << "easing back to 60";
    EXPECT_GE(camera->fieldOfView, 60.f);
    EXPECT_EQ(camera->speedLines, 0.f);
}

TEST_F(RaceFeelTest, TheSpeedometerReadsTheCarsSpeed) {
    Start();
    Run(90);
    auto* body = car->GetComponent<engine::Rigidbody>();
    const float speed = glm::length(body->Velocity());
    ASSERT_GT(speed, 5.f);
    auto* meter = engine->FindObjectOfType<Speedometer>();
    ASSERT_NE(meter, nullptr);
    EXPECT_EQ(Label("Canvas/SpeedPanel/Speed").text, std::to_string(meter->Kmh(speed)));
    EXPECT_EQ(meter->Kmh(10.f), 72) << "a unit a metre, at double speed";
    EXPECT_EQ(meter->Kmh(-10.f), 72);
    EXPECT_EQ(meter->Kmh(std::numeric_limits<float>::infinity()), 0);
}

// At difficulty 2 a wreck pays 20: the balance on the HUD follows, "+20" rises, a second wreck while it is up makes
// it "+40", and it goes after its time. At difficulty 0 a wreck pays nothing and no "+N" shows.
TEST_F(RaceFeelTest, AWreckThatPaysShowsItsCoinsOnTheHud) {
    for (int difficulty : {2, 0}) {
        SCOPED_TRACE(difficulty);
        Start(false, difficulty);
        engine::Text& coins = Label("Canvas/CoinPanel/Coins");
        engine::SceneObject* gain = engine->Find("Canvas/CoinPanel/Gain");
        EXPECT_EQ(coins.text, "100");
        EXPECT_EQ(gain, nullptr) << "hidden until a wreck pays";
        auto traffic = engine->FindObjectsOfType<TrafficHealth>();
        ASSERT_GE(traffic.size(), 2u);
        traffic[0]->ChangeHealth(-100);
        Run(1);
        const int paid = 10 * difficulty;
        EXPECT_EQ(coins.text, std::to_string(100 + paid));
        gain = engine->Find("Canvas/CoinPanel/Gain");
        if (paid == 0) {
            EXPECT_EQ(gain, nullptr);
            continue;
        }
        ASSERT_NE(gain, nullptr);
        EXPECT_EQ(gain->GetComponent<engine::Text>()->text, "+20");
        const float y0 = gain->GetTransform().LocalPosition().y;
        Run(30);
        EXPECT_GT(gain->GetTransform().LocalPosition().y, y0) << "it rises";
        traffic[1]->ChangeHealth(-100);
        Run(1);
        EXPECT_EQ(gain->GetComponent<engine::Text>()->text, "+40");
        EXPECT_EQ(coins.text, "140");
        Run(80);  // 1.2 s of real time after the second
        EXPECT_EQ(engine->Find("Canvas/CoinPanel/Gain"), nullptr);
    }
}

// The first touch switches to the on-screen steering; one finger steers left while the other presses the boost
// button, which boosts on the press; lifting the boost finger leaves the steering held. A steering key switches
// back to the keyboard.
TEST_F(RaceFeelTest, TwoFingersSteerAndBoostAtOnce) {
    Start();
    EXPECT_EQ(input->controllType, ControllType::Keyboard);
    EXPECT_EQ(engine->Find("Canvas/SteerControls"), nullptr);
    // The first touch lands where the left steering will show: it switches, and then steers without being lifted.
    engine->GetInput().QueuePointerMove(110, 210, 1);
    engine->GetInput().QueuePointerButton(0, true, 1);
    Run(1);
    EXPECT_EQ(input->controllType, ControllType::Mobile);
    ASSERT_NE(engine->Find("Canvas/SteerControls"), nullptr);
    auto* mode = engine->FindObjectOfType<ControlMode>();
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(Label("Canvas/HelpPanel/Body").text, mode->mobileHelp);
    Run(10);
    EXPECT_LT(car->steerInput, -0.1f) << "the first touch steers";
    engine->GetInput().QueuePointerLeave(1);
    Run(10);

    Touch(1, "Canvas/SteerControls/SteerLeft");
    Run(10);
    EXPECT_LT(car->steerInput, -0.1f);
    EXPECT_FALSE(car->Boost);
    const float bar = input->boostBar->Value();
    Touch(2, "Canvas/BoostButton");
    Run(1);
    EXPECT_TRUE(car->Boost) << "on the press, before any release";
    engine->GetInput().QueuePointerLeave(2);
    Run(10);
    EXPECT_LT(car->steerInput, -0.5f) << "still steering";
    EXPECT_LT(input->boostBar->Value(), bar);
    engine->GetInput().QueuePointerLeave(1);
    Run(5);
    EXPECT_GT(car->steerInput, -0.5f) << "back towards centre";

    engine->GetInput().QueueKey("RightArrow", true);
    Run(1);
    EXPECT_EQ(input->controllType, ControllType::Keyboard);
    EXPECT_EQ(engine->Find("Canvas/SteerControls"), nullptr);
    EXPECT_EQ(Label("Canvas/HelpPanel/Body").text, mode->keyboardHelp);
}

TEST_F(RaceFeelTest, MobileRunsShowTheOnScreenSteeringFromTheStart) {
    Start(true);
    EXPECT_EQ(input->controllType, ControllType::Mobile);
    EXPECT_NE(engine->Find("Canvas/SteerControls"), nullptr);
    auto* mode = engine->FindObjectOfType<ControlMode>();
    EXPECT_NE(mode->mobileHelp, mode->keyboardHelp);
    EXPECT_EQ(Label("Canvas/HelpPanel/Body").text, mode->mobileHelp);
    engine->GetInput().QueueKey("LeftArrow", true);
    Run(1);
    EXPECT_EQ(input->controllType, ControllType::Mobile) << "a --mobile run stays on the touch controls";
}

}  // namespace
