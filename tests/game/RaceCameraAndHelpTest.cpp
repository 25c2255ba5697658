// The camera rig's follow along the road and its glide after the car's death, the camera shake and its decay,
// and the race help panel that is shown until it has once stayed for its full time.
#include <gtest/gtest.h>

#include "RaceTestSupport.h"
#include <cmath>

#include <glm/glm.hpp>

#include "engine/Render/Camera.h"
#include "game/CameraFollow.h"
#include "game/CameraShake.h"
#include "menus/progress/SavedProgress.h"

using racetest::RaceWorld;

namespace {

TEST(CameraFollowTest, FollowsTheCarAlongZOnlyThenGlidesOnByItself) {
    RaceWorld w;
    w.Load("Race");
    w.engine.GetTime().SetTimeScale(2.f);
    engine::SceneObject& car = w.Object("Car");
    engine::SceneObject& rig = w.Object("Rig");
    car.GetTransform().SetPosition({4.f, 2.f, 100.f});
    w.Run(2);
    EXPECT_EQ(rig.GetTransform().Position(), glm::vec3(0.f, 3.f, 86.f)) << "x and y stay, z is 14 behind";

    // The car dies: the rig moves forward 14 units per second of game time, slowed down or not.
    w.Get<CameraFollow>("Rig").isFinished = true;
    w.engine.Destroy(&car);
    w.Run(30);  // half a second at game speed 2
    EXPECT_NEAR(rig.GetTransform().Position().z, 86.f + 14.f, 1e-3);
    w.engine.GetTime().SetTimeScale(1.f);
    w.Run(30);
    EXPECT_NEAR(rig.GetTransform().Position().z, 86.f + 21.f, 1e-3);
    w.engine.GetTime().SetTimeScale(0.f);
    w.Run(30);
    EXPECT_NEAR(rig.GetTransform().Position().z, 86.f + 21.f, 1e-3);
    EXPECT_EQ(rig.GetTransform().Position().x, 0.f);
}

TEST(StartingHelpTest, ShownUntilItStaysTenSecondsOnce) {
    // Leaving the race early shows the help again next time.
    {
        RaceWorld w;
        w.Load("Race");
        w.RunSeconds(9.5);
        EXPECT_TRUE(w.Object("HUD").FindChild("Help")->ActiveSelf());
        EXPECT_FALSE(SavedProgress::IsYes(SavedProgress::FirstHelp));
        w.Load("Race");
        w.RunSeconds(9.5);
        EXPECT_TRUE(w.Object("HUD").FindChild("Help")->ActiveSelf());
        w.RunSeconds(0.6);
        EXPECT_FALSE(w.Object("HUD").FindChild("Help")->ActiveSelf());
        EXPECT_TRUE(SavedProgress::IsYes(SavedProgress::FirstHelp));
        // Seen once: hidden from the first frame of the next race.
        w.Load("Race");
        w.Run(1);
        EXPECT_FALSE(w.Object("HUD").FindChild("Help")->ActiveSelf());
    }
    // Ten seconds of game time: five of real time at game speed 2.
    RaceWorld w;
    w.Load("Race");
    w.engine.GetTime().SetTimeScale(2.f);
    w.RunSeconds(4.9);
    EXPECT_TRUE(w.Object("HUD").FindChild("Help")->ActiveSelf());
    w.RunSeconds(0.2);
    EXPECT_FALSE(w.Object("HUD").FindChild("Help")->ActiveSelf());
}

}  // namespace

namespace {

struct ShakeRig {
    engine::SceneObject* anchor;
    engine::SceneObject* camera;
    CameraShake* shake;
};

ShakeRig MakeShakeRig(RaceWorld& w) {
    ShakeRig r;
    r.anchor = w.engine.CreateObject("Anchor");
    r.anchor->GetTransform().SetPosition({0.f, 5.f, -10.f});
    r.camera = w.engine.CreateObject("Camera");
    r.camera->GetTransform().SetPosition({0.f, 5.f, -10.f});
    r.camera->GetTransform().SetEulerAngles({10.f, 0.f, 0.f});
    r.camera->AddComponent<engine::Camera>();
    r.shake = r.camera->AddComponent<CameraShake>();
    r.shake->parent = r.anchor;
    return r;
}

TEST(CameraShakeTest, ShakesAlternateAndShrinkEverySecondFrame) {
    RaceWorld w;
    ShakeRig r = MakeShakeRig(w);
    w.Run(1);
    EXPECT_FLOAT_EQ(r.camera->GetComponent<engine::Camera>()->aspect, 1.775f);
    EXPECT_NE(r.camera->GetTransform().Position().y, 5.f) << "the default shake jitters from the first frame";

    // A ram: the amounts are replaced, not added to.
    r.shake->ShakeY = 4.f;
    r.shake->setShakeR(14.f);
    const float expectedY[] = {-4.f, 3.2f, -3.2f, 2.56f, -2.56f, 2.048f};
    const float expectedR[] = {-14.f, 11.2f, -11.2f, 8.96f, -8.96f, 7.168f};
    float lastLift = 0.f;
    for (int i = 0; i < 6; ++i) {
        const float before = r.camera->GetTransform().Position().y;
        w.Run(1);
        EXPECT_NEAR(r.shake->ShakeY, expectedY[i], 1e-4) << "frame " << i;
        EXPECT_NEAR(r.shake->rotateZ, expectedR[i], 1e-4) << "frame " << i;
        const float lift = r.camera->GetTransform().Position().y - before;
        if (i > 0) {
            EXPECT_LT(lift * lastLift, 0.f) << "the camera moves up and down by turns, frame " << i;
        }
        lastLift = lift;
    }

    // Left alone, the shake fades and the camera settles back at its anchor and its starting orientation.
    w.RunSeconds(3);
    EXPECT_LT(std::abs(r.shake->ShakeY), 1e-3f);
    EXPECT_NEAR(glm::distance(r.camera->GetTransform().Position(), glm::vec3(0.f, 5.f, -10.f)), 0.f, 0.01f);
    const glm::quat start = engine::EulerToQuat({10.f, 0.f, 0.f});
    EXPECT_NEAR(std::abs(glm::dot(r.camera->GetTransform().Rotation(), start)), 1.f, 1e-4);
}

TEST(CameraShakeTest, FollowsItsAnchorSmoothly) {
    RaceWorld w;
    ShakeRig r = MakeShakeRig(w);
    r.shake->ShakeY = 0.f;
    r.shake->rotateZ = 0.f;
    w.Run(1);
    r.anchor->GetTransform().SetPosition({0.f, 5.f, 10.f});
    w.Run(1);
    const float z1 = r.camera->GetTransform().Position().z;
    EXPECT_GT(z1, -10.f);
    EXPECT_LT(z1, 10.f) << "one frame does not reach the anchor";
    w.RunSeconds(2);
    EXPECT_NEAR(r.camera->GetTransform().Position().z, 10.f, 0.01f);
    EXPECT_LE(r.camera->GetTransform().Position().z, 10.f) << "never past the anchor";
}

}  // namespace
