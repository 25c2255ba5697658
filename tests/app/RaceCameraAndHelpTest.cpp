// The camera rig's follow along the road and its glide after the car's death, and the race help panel that is
// shown until it has once stayed for its full time.
#include <gtest/gtest.h>

#include "RaceTestSupport.h"
#include "game/CameraFollow.h"
#include "menus/SavedProgress.h"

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
