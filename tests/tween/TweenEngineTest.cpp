// Engine tweens: the runner fed by engine frames, the transform shortcuts and tweens whose target goes away.
#include "tween/EngineTweens.h"

#include <gtest/gtest.h>

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/EngineTestSupport.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/Transform.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/Image.h"
#include "engine/UI/Text.h"

using tween::Ease;

namespace {

// Builds on the shared engine fixture, whose engine the tests advance frame by frame with chosen
// frame lengths.
class TweenEngineTest : public enginetest::EngineTest {
protected:
    // Returns the transform, since that is what most tweens here take; the object stays reachable
    // through GetSceneObject().
    engine::Transform& Object(const std::string& name, engine::SceneObject* parent = nullptr) {
        return engine.CreateObject(name, parent)->GetTransform();
    }
};

// Four units in one second at 0.25 s a frame make one unit a frame. Making the tween is enough to
// bring the runner into being, and it stays after the last tween has ended.
TEST_F(TweenEngineTest, LocalMoveRunsWithTheFramesOnAPersistentRunner) {
    engine::Transform& car = Object("Car");
    tween::DoLocalMove(car, {4, 0, 0}, 1).SetEase(Ease::Linear);
    engine::SceneObject* runner = engine.Find("[Tweens]");
    ASSERT_NE(runner, nullptr);
    EXPECT_EQ(runner->GetScene(), &engine.Scenes().Persistent());
    for (float x : {1.f, 2.f, 3.f, 4.f}) {
        engine.Frame(0.25);
        EXPECT_FLOAT_EQ(car.LocalPosition().x, x);
    }
    EXPECT_EQ(tween::Manager().Count(), 0);
    EXPECT_EQ(engine.Find("[Tweens]"), runner) << "one runner for every tween";
}

TEST_F(TweenEngineTest, ATweenMadeDuringAFrameStartsInTheNext) {
    // The maker updates before the runner, so without a rule it would move in the frame it was made.
    enginetest::Recorder* maker = Make("Maker");
    Run(1);
    // Asking for the manager here, after the maker has already been through a frame, sets the
    // order that the test needs: maker first, runner second.
    tween::Manager();
    Run(1);
    engine::Transform& car = Object("Car");
    // The action removes itself, so exactly one tween is made, in the first frame below.
    maker->actions["Update"] = [&](enginetest::Recorder& r) {
        tween::DoLocalMove(car, {6, 0, 0}, 1).SetEase(Ease::Linear);
        r.actions.erase("Update");
    };
    engine.Frame(0.25);
    EXPECT_EQ(car.LocalPosition().x, 0.f);
    engine.Frame(0.25);
    // One frame of progress, not two: 6 * 0.25 = 1.5.
    EXPECT_FLOAT_EQ(car.LocalPosition().x, 1.5f);
}

// Both cover 8 units in a second. At scale 2 a 0.25 s frame is 0.5 s of game time, so the game
// tween reaches 4 and the unscaled one 2. At scale 0 the first stands still while the other goes
// on to 4.
TEST_F(TweenEngineTest, GameTimeTweensFollowTheTimeScaleAndUnscaledOnesDoNot) {
    engine::Transform& game = Object("Game");
    engine::Transform& real = Object("Real");
    tween::DoLocalMove(game, {8, 0, 0}, 1).SetEase(Ease::Linear);
    tween::DoLocalMove(real, {8, 0, 0}, 1).SetEase(Ease::Linear).SetUpdate(tween::UpdateType::Unscaled);
    engine.GetTime().SetTimeScale(2);
    engine.Frame(0.25);
    EXPECT_FLOAT_EQ(game.LocalPosition().x, 4.f);
    EXPECT_FLOAT_EQ(real.LocalPosition().x, 2.f);
    engine.GetTime().SetTimeScale(0);
    engine.Frame(0.25);
    EXPECT_FLOAT_EQ(game.LocalPosition().x, 4.f);
    EXPECT_FLOAT_EQ(real.LocalPosition().x, 4.f);
}

TEST_F(TweenEngineTest, ShortcutsReachTheirEnds) {
    engine::Transform& parent = Object("Parent");
    parent.SetLocalPosition({10, 0, 0});
    engine::Transform& child = Object("Child", &parent.GetSceneObject());
    engine::Transform& spinner = Object("Spinner");
    engine::Transform& shaken = Object("Shaken");
    shaken.SetLocalPosition({1, 2, 3});
    // The target is a world position: with the parent at x = 10, world 12 is the local 2 expected
    // at the end.
    tween::DoMove(child, {12, 0, 0}, 1);
    tween::DoScale(child, 2, 1);
    tween::DoLocalRotate(child, {0, 90, 0}, 1);
    // Euler mode is needed for a full turn, as 0 and 360 degrees are the same orientation and a
    // turn by the shortest way would not move.
    tween::DoRotate(spinner, {0, 360, 0}, 1, tween::RotateMode::Euler).SetEase(Ease::Linear);
    // Three pushes and the way back, a quarter second each: every frame below lands on a push, which fades out.
    tween::DoShakePosition(shaken, 1, 5.f, 3);
    const float pushes[] = {5.f, 5.f * 2.f / 3.f, 5.f / 3.f};
    for (int frame = 0; frame < 4; ++frame) {
        engine.Frame(0.25);
        // The fourth frame is the way back, so it has no push to measure; the rest position is
        // checked after the loop.
        if (frame < 3) {
            EXPECT_NEAR(glm::length(shaken.LocalPosition() - glm::vec3(1, 2, 3)), pushes[frame], 1e-4f) << frame;
        }
        if (frame == 1) {
            // 180 and -180 degrees are the same heading, so the sign is dropped.
            EXPECT_NEAR(std::abs(spinner.EulerAngles().y), 180.f, 1e-3f) << "halfway round a full turn";
        }
    }
    EXPECT_EQ(child.LocalPosition(), glm::vec3(2, 0, 0));
    EXPECT_EQ(child.LocalScale(), glm::vec3(2.f));
    // A quaternion and its negative stand for the same rotation, hence the absolute value of the
    // dot product.
    EXPECT_NEAR(std::abs(glm::dot(child.LocalRotation(), engine::EulerToQuat({0, 90, 0}))), 1.f, 1e-6f);
    EXPECT_EQ(shaken.LocalPosition(), glm::vec3(1, 2, 3));
    EXPECT_EQ(tween::Manager().Count(), 0);
}

TEST_F(TweenEngineTest, ADestroyedTargetKillsItsTweenSilently) {
    engine::LogCapture log;
    engine::Ref<engine::SceneObject> car = engine.CreateObject("Car");
    engine::Transform& truck = Object("Truck");
    int kills = 0;
    tween::DoLocalMove(car->GetTransform(), {4, 0, 0}, 1).OnKill([&] { ++kills; });
    // A sequence step on the car is skipped once it is gone; the truck's step plays on.
    tween::Sequence& s = tween::Manager().CreateSequence();
    s.Append(tween::DoLocalMove(truck, {4, 0, 0}, 1).SetEase(Ease::Linear)).Join(tween::DoScale(car->GetTransform(), 3, 1));
    engine.Frame(0.25);
    engine.Destroy(car.Get());
    engine.Frame(0.25);
    // The Ref turns null once the object is really gone, which the steps after this rely on.
    ASSERT_EQ(car, nullptr);
    engine.Frame(0.25);
    // OnKill runs once, however many frames follow.
    EXPECT_EQ(kills, 1);
    EXPECT_FLOAT_EQ(truck.LocalPosition().x, 3.f);
    engine.Frame(0.25);
    EXPECT_FLOAT_EQ(truck.LocalPosition().x, 4.f);
    EXPECT_EQ(tween::Manager().Count(), 0);
    // Losing a target is a normal event, so nothing above Info may be logged.
    for (const auto& line : log.Lines()) EXPECT_EQ(line.level, engine::LogLevel::Info) << line.text;
}

TEST_F(TweenEngineTest, KillAllOfAnObject) {
    engine::Transform& car = Object("Car");
    engine::Transform& truck = Object("Truck");
    tween::DoLocalMove(car, {4, 0, 0}, 1);
    tween::DoScale(car, 2, 1);
    tween::Tween& other = tween::DoLocalMove(truck, {4, 0, 0}, 1);
    // Counts the killed tweens, the move and the scale. No frame has run yet, so the car must
    // still be at the origin afterwards.
    EXPECT_EQ(tween::KillAll(car.GetSceneObject()), 2);
    engine.Frame(0.25);
    EXPECT_EQ(car.LocalPosition(), glm::vec3(0.f));
    EXPECT_TRUE(other.IsPlaying());
    EXPECT_GT(truck.LocalPosition().x, 0.f);
}

// Two frames of 0.25 s are half of each tween. The image goes from (1, 1, 1, 0) halfway to (0,
// 0.5, 1, 1), which is (0.5, 0.75, 1, 0.5).
TEST_F(TweenEngineTest, ColoursAndAlphaOfWidgets) {
    auto* image = engine.CreateObject("Logo")->AddComponent<engine::Image>();
    auto* text = engine.CreateObject("Title")->AddComponent<engine::Text>();
    auto* group = engine.CreateObject("Form")->AddComponent<engine::CanvasGroup>();
    image->color = {1, 1, 1, 0};
    group->alpha = 0;
    tween::DoColor(*image, {0, 0.5f, 1, 1}, 1).SetEase(Ease::Linear);
    tween::DoFade(*text, 0, 1).SetEase(Ease::Linear);
    tween::DoFade(*group, 1, 1).SetEase(Ease::Linear);
    Run(2, 0.25);
    EXPECT_EQ(image->color, glm::vec4(0.5f, 0.75f, 1, 0.5f));
    EXPECT_EQ(text->color, glm::vec4(0.2f, 0.2f, 0.2f, 0.5f)) << "only the alpha fades";
    EXPECT_FLOAT_EQ(group->alpha, 0.5f);
    Run(2, 0.25);
    EXPECT_EQ(image->color, glm::vec4(0, 0.5f, 1, 1));
    EXPECT_EQ(text->color.w, 0.f);
    EXPECT_EQ(group->alpha, 1.f);
}

TEST_F(TweenEngineTest, AGetterAndSetterTweenEndsWithItsComponent) {
    // Bound to the component, not its object: removing the component is enough.
    enginetest::Recorder* owner = Make("Panel");
    // A plain local stands in for the component's value, so it can still be read after the
    // component is gone.
    float alpha = 1;
    tween::Tween& fade = tween::DoFade(*owner, [&] { return alpha; }, [&](const float& a) { alpha = a; }, 0, 1)
                             .SetEase(Ease::Linear);
    // The tween still reports the component's object as its target, though its life hangs on the
    // component.
    EXPECT_EQ(fade.Target(), &owner->GetSceneObject());
    engine.Frame(0.25);
    EXPECT_FLOAT_EQ(alpha, 0.75f);
    engine.Destroy(owner);
    engine.Frame(0.25);
    engine.Frame(0.25);
    // From 0.75 just one more step was made: the tween still ran in the frame after Destroy was
    // called, and in the second frame it no longer did, which would have given 0.25.
    EXPECT_FLOAT_EQ(alpha, 0.5f);
    EXPECT_EQ(tween::Manager().Count(), 0);
}

}  // namespace
