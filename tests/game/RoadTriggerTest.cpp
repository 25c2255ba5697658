// The road triggers on small fixture pieces: each appended piece lies one piece-length ahead along z in the
// fixed cyclic order, an index below zero names no piece, a piece's traffic waits before it moves, a piece that
// cannot be loaded is reported, and the triggers and pickups react only to the player's collider.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "RaceTestSupport.h"
#include "engine/Log.h"
#include "engine/Physics/Collider.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/UI/Slider.h"
#include "game/FrontCrash.h"
#include "game/InputSystem.h"
#include "game/NextTrigger.h"
#include "game/RoadManager.h"
#include "game/TrafficCar.h"

using racetest::RaceWorld;

namespace {

class RoadTriggerTest : public testing::Test {
protected:
    RoadTriggerTest() {
        w.Load("Road");
        w.Run(1);
    }
    NextTrigger& Trigger(const std::string& piece) { return w.Get<NextTrigger>(piece); }
    RoadManager& Manager() { return w.Get<RoadManager>("Roads"); }
    engine::Collider& ColliderOf(const std::string& name) { return w.Get<engine::BoxCollider>(name); }
    // Roots whose name begins with prefix, in creation order.
    std::vector<engine::SceneObject*> Pieces(const std::string& prefix) {
        std::vector<engine::SceneObject*> out;
        for (auto& root : w.engine.Scenes().ActiveScene()->Roots())
            if (root->Name().rfind(prefix, 0) == 0 && !root->IsDestroying()) out.push_back(root.get());
        return out;
    }

    RaceWorld w;
};

TEST_F(RoadTriggerTest, PiecesFollowTheCycleOnePieceLengthAheadAlongZ) {
    // A (50 long) at 0 appends B; B (80 long) appends C; C (30 long) appends A again.
    Trigger("A").OnTriggerEnter(ColliderOf("Player"));
    EXPECT_EQ(Manager().roadIndex, 1);
    engine::SceneObject* b = w.engine.Find("B(Clone)");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetTransform().Position(), glm::vec3(0, 0, 50));

    w.Run(1);
    b->GetComponent<NextTrigger>()->OnTriggerEnter(ColliderOf("Player"));
    EXPECT_EQ(Manager().roadIndex, 2);
    engine::SceneObject* c = w.engine.Find("C(Clone)");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetTransform().Position(), glm::vec3(0, 0, 130));

    w.Run(1);
    c->GetComponent<NextTrigger>()->OnTriggerEnter(ColliderOf("Player"));
    EXPECT_EQ(Manager().roadIndex, 0);
    auto as = Pieces("A(Clone)");
    ASSERT_EQ(as.size(), 1u);
    EXPECT_EQ(as[0]->GetTransform().Position(), glm::vec3(0, 0, 160));
}

TEST_F(RoadTriggerTest, TheSameTriggerTwiceAppendsTwoPiecesAtTheSamePlace) {
    Trigger("A").OnTriggerEnter(ColliderOf("Player"));
    Trigger("A").OnTriggerEnter(ColliderOf("Player"));
    w.Run(1);
    ASSERT_NE(w.engine.Find("B(Clone)"), nullptr);
    ASSERT_NE(w.engine.Find("C(Clone)"), nullptr);
    EXPECT_EQ(w.engine.Find("B(Clone)")->GetTransform().Position(), glm::vec3(0, 0, 50));
    EXPECT_EQ(w.engine.Find("C(Clone)")->GetTransform().Position(), glm::vec3(0, 0, 50));
}

TEST_F(RoadTriggerTest, ASinglePieceCycleAppendsItselfWithTheIndexGoingZeroOneZero) {
    std::vector<int> indices;
    for (int i = 0; i < 3; ++i) {
        Trigger("Solo").OnTriggerEnter(ColliderOf("Player"));
        indices.push_back(Manager().roadIndex);
    }
    // Every step from 0 goes to 1, which is past the one-entry list, so back to 0.
    EXPECT_EQ(indices, (std::vector<int>{0, 0, 0}));
    // The scene turns Solo a quarter about y: its 40-long box lies across the road and is 10 long along world z,
    // so the copies sit 10 ahead, turned the same way.
    const engine::Transform& solo = w.Object("Solo").GetTransform();
    auto solos = Pieces("Solo(Clone)");
    ASSERT_EQ(solos.size(), 3u);
    for (auto* s : solos) {
        const glm::vec3 at = s->GetTransform().Position();
        EXPECT_NEAR(at.x, 100.f, 1e-4f);
        EXPECT_NEAR(at.y, 0.f, 1e-4f);
        EXPECT_NEAR(at.z, 10.f, 1e-4f);
        EXPECT_NEAR(std::abs(glm::dot(s->GetTransform().Rotation(), solo.Rotation())), 1.f, 1e-5f);
    }
}

TEST_F(RoadTriggerTest, AnIndexBelowZeroAppendsNothingUntilItCountsUpToZero) {
    Manager().roadIndex = -2;
    engine::LogCapture log;
    const size_t before = w.engine.Scenes().ActiveScene()->Roots().size();
    Trigger("A").OnTriggerEnter(ColliderOf("Player"));
    EXPECT_EQ(Manager().roadIndex, -1);
    EXPECT_EQ(w.engine.Scenes().ActiveScene()->Roots().size(), before);
    Trigger("A").OnTriggerEnter(ColliderOf("Player"));
    EXPECT_EQ(Manager().roadIndex, 0);
    EXPECT_EQ(Pieces("A(Clone)").size(), 1u);
    EXPECT_EQ(w.engine.Scenes().ActiveScene()->Roots().size(), before + 1);
    for (const auto& line : log.Lines()) EXPECT_EQ(line.level, engine::LogLevel::Info) << line.text;
}

TEST_F(RoadTriggerTest, OnlyThePlayerAppendsAndAPieceThatCannotLoadIsReported) {
    Trigger("A").OnTriggerEnter(ColliderOf("Other"));
    EXPECT_EQ(Manager().roadIndex, 0);
    EXPECT_TRUE(Pieces("B(Clone)").empty());

    engine::LogCapture log;
    const size_t before = w.engine.Scenes().ActiveScene()->Roots().size();
    Trigger("Broken").OnTriggerEnter(ColliderOf("Player"));
    EXPECT_EQ(w.engine.Scenes().ActiveScene()->Roots().size(), before);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Roads/Missing")) << "the error names the path";
}

TEST_F(RoadTriggerTest, APiecesTrafficWaitsItsStartDelay) {
    // The scene's piece was made at the first frame; an appended one starts its own wait.
    Trigger("A").OnTriggerEnter(ColliderOf("Player"));
    engine::SceneObject* b = w.engine.Find("B(Clone)");
    ASSERT_NE(b, nullptr);
    TrafficCar* first = w.engine.Find("A/Traffic/Slow")->GetComponent<TrafficCar>();
    TrafficCar* appended = b->FindChild("Traffic/Slow")->GetComponent<TrafficCar>();
    w.RunSeconds(0.9);
    EXPECT_FALSE(first->isActive);
    EXPECT_FALSE(appended->isActive);
    // One second of game time after each piece's first frame.
    int frames = 0;
    while (!first->isActive && frames < 20) w.Run(1), ++frames;
    EXPECT_NEAR(w.GameTime(), 1.0 + 1.0 / 60, 1.5 / 60);
    EXPECT_FALSE(appended->isActive) << "made a frame later";
    w.Run(1);
    EXPECT_TRUE(appended->isActive);
}

TEST(PickupTest, PickupsServeOnlyThePlayer) {
    RaceWorld w;
    w.Load("Pickups");
    w.Run(2);
    engine::Slider& bar = *w.Get<InputSystem>("Input").boostBar;
    FrontCrash& crash = w.Get<FrontCrash>("Car");
    engine::Slider& health = w.Get<engine::Slider>("HUD/Health");
    EXPECT_EQ(crash.totalHealth, 80);
    bar.SetValue(20.f);
    crash.totalHealth = 30;
    health.SetValue(30.f);

    // Another car drives through both: nothing happens.
    auto enter = [&](const std::string& pickup, const std::string& who) {
        for (auto& c : w.Object(pickup).Components()) c->OnTriggerEnter(w.Get<engine::BoxCollider>(who));
    };
    enter("Boost", "Traffic");
    enter("Repair", "Traffic");
    w.Run(1);
    EXPECT_EQ(bar.Value(), 20.f);
    EXPECT_EQ(crash.totalHealth, 30);
    EXPECT_EQ(w.Get<FrontCrash>("Traffic").totalHealth, 80) << "not charged either";
    ASSERT_NE(w.engine.Find("Boost"), nullptr);
    ASSERT_NE(w.engine.Find("Repair"), nullptr);

    // The player: the bar is full again, the health back at its start, and both pickups are gone.
    enter("Boost", "Car");
    enter("Repair", "Car");
    EXPECT_EQ(bar.Value(), 100.f);
    EXPECT_EQ(crash.totalHealth, 80);
    EXPECT_EQ(health.Value(), 80.f);
    w.Run(1);
    EXPECT_EQ(w.engine.Find("Boost"), nullptr);
    EXPECT_EQ(w.engine.Find("Repair"), nullptr);
}

}  // namespace
