// The first level's on-screen steering in the Mobile mode: held, a control steers the car its way every frame;
// let go, the steering returns towards centre; in the Keyboard mode the shipped scene keeps them hidden.
#include <gtest/gtest.h>

#include <memory>

#include "engine/Engine.h"
#include "engine/Physics/BulletPhysics.h"
#include "engine/SceneManager.h"
#include "engine/UI/RectTransform.h"
#include "app/ApplicationTypes.h"
#include "game/InputSystem.h"
#include "game/RacerController.h"
#include "menus/progress/SavedProgress.h"

namespace {

constexpr double kFrame = 1.0 / 60;

engine::EngineOptions Options() {
    VeloraGame::RegisterApplicationTypes();
    engine::EngineOptions o;
    o.assetsDir = VELORA_SOURCE_DIR "/assets";
    return o;
}

TEST(RaceSteeringControlsTest, HeldControlsSteerAndLetGoReturnsToCentre) {
    engine::Engine engine(Options());
    engine.SetPhysics(std::make_unique<engine::BulletPhysics>(engine));
    // Stored before the load, so the scene already finds this value when its objects start.
    SavedProgress::Set(SavedProgress::FirstHelp, SavedProgress::kYes);
    ASSERT_TRUE(engine.Scenes().LoadSceneNow("Level1"));
    engine.Frame(kFrame);
    // Find gives null for an object that is switched off, so null here stands for hidden; further
    // down, FindChild on the canvas still reaches the same object.
    engine::SceneObject* controls = engine.Find("Canvas/SteerControls");
    ASSERT_EQ(controls, nullptr) << "hidden in the Keyboard mode the scene ships with";
    auto* input = engine.FindObjectOfType<InputSystem>();
    ASSERT_NE(input, nullptr);
    input->controllType = ControllType::Mobile;
    engine::SceneObject* canvas = engine.Find("Canvas");
    ASSERT_NE(canvas, nullptr);
    // The mode changes only after the scene's first frame, so the test switches the controls on
    // itself.
    canvas->FindChild("SteerControls")->SetActive(true);
    for (int i = 0; i < 10; ++i) engine.Frame(kFrame);
    RacerController* car = input->carController.Get();
    ASSERT_NE(car, nullptr);

    // Moves the pointer to the middle of the named control before changing the button, so the
    // press or release lands on it. Both events are only queued; the frames run afterwards deliver
    // them.
    auto press = [&](const char* name, bool down) {
        const glm::vec2 at = engine.Find(std::string("Canvas/SteerControls/") + name)
                                 ->GetComponent<engine::RectTransform>()->ScreenRect().Center();
        engine.GetInput().QueuePointerMove(at.x, at.y);
        engine.GetInput().QueuePointerButton(0, down);
    };
    press("SteerLeft", true);
    for (int i = 0; i < 20; ++i) engine.Frame(kFrame);
    const float left = car->steerInput;
    EXPECT_LT(left, -0.1f);
    press("SteerLeft", false);
    // Five frames are a twelfth of a second: the value must have risen from where it was at
    // release without overshooting zero, so from -0.5 anything above that up to 0 passes.
    for (int i = 0; i < 5; ++i) engine.Frame(kFrame);
    EXPECT_GT(car->steerInput, left);  // back towards centre
    EXPECT_LE(car->steerInput, 0.f);
    press("SteerRight", true);
    // Twice the frames of the left press, since the steering may still be negative and has to
    // cross zero first.
    for (int i = 0; i < 40; ++i) engine.Frame(kFrame);
    EXPECT_GT(car->steerInput, 0.1f);
}

}  // namespace
