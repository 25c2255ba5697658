// Tweens on a manual clock: values at known times, delays, loops, play controls, kills and the manager's rules.
#include "tween/TweenManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/Object.h"
#include "engine/Transform.h"

using tween::Ease;
using tween::LoopType;
using tween::Tween;

namespace {

// Most tests move the one float x, with values chosen so that the expected results can be worked
// out by hand. A test that makes several tweens in turn has to finish or kill one before the next
// writes to x.
class TweenTest : public ::testing::Test {
protected:
    // Sets the ease explicitly, since a tween left alone gets OutQuad. With Linear, x is a plain
    // fraction of the way: 2.5 after a quarter of a move from 0 to 10.
    Tween& MoveX(float end, float duration, Ease ease = Ease::Linear) {
        return manager.To<float>([this] { return x; }, [this](const float& v) { x = v; }, end, duration).SetEase(ease);
    }
    // Writes every callback of the tween into the journal as "name.callback".
    Tween& Record(Tween& t, const std::string& name) {
        // The setters return the tween, so Record can wrap a whole chain. The name is copied into
        // each callback because these run after the call has returned.
        return t.OnStart([=, this] { journal.push_back(name + ".start"); })
            .OnUpdate([=, this] { journal.push_back(name + ".update"); })
            .OnStepComplete([=, this] { journal.push_back(name + ".step"); })
            .OnComplete([=, this] { journal.push_back(name + ".complete"); })
            .OnKill([=, this] { journal.push_back(name + ".kill"); });
    }
    // Matches whole entries, so "t.step" does not count "t.start".
    int Count(const std::string& line) const { return int(std::count(journal.begin(), journal.end(), line)); }
    // Advances game time and unscaled time together; a test that needs them apart calls the
    // manager itself.
    void Step(double seconds) { manager.Update(seconds, seconds); }

    tween::TweenManager manager;
    float x = 0;
    std::vector<std::string> journal;
};

TEST_F(TweenTest, EasesAtTheStartHalfwayAndTheEnd) {
    struct Case {
        const char* name;
        Ease ease;
        bool useDefault;
        float half;  // of the way from 2 to 12, at half the duration
    };
    // The move covers 10 from 2, so the value is 2 plus ten times the ease at 0.5: InQuad gives
    // 0.25 and 4.5, InCubic 0.125 and 3.25, OutBounce 0.765625 and 9.65625.
    const Case cases[] = {
        {"Linear", Ease::Linear, false, 7.f},      {"InQuad", Ease::InQuad, false, 4.5f},
        {"OutQuad", Ease::OutQuad, false, 9.5f},   {"InCubic", Ease::InCubic, false, 3.25f},
        {"OutBounce", Ease::OutBounce, false, 9.65625f}, {"default is OutQuad", Ease::Linear, true, 9.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        x = 2;
        // The default case cannot go through MoveX, which would set an ease; the Linear in its row
        // is not used.
        Tween& t = c.useDefault ? manager.To<float>([this] { return x; }, [this](const float& v) { x = v; }, 12.f, 2.f)
                                : MoveX(12, 2, c.ease);
        // The reference turns null when the tween is destroyed, which a plain C++ reference could
        // not show.
        engine::Ref<Tween> ref = &t;
        // An update of no length still starts the tween, which reads 2 as its start and leaves x
        // there.
        Step(0);
        EXPECT_EQ(x, 2.f);
        Step(1);
        EXPECT_NEAR(x, c.half, 1e-5f);
        EXPECT_TRUE(ref->IsPlaying());
        Step(1);
        EXPECT_EQ(x, 12.f);
        EXPECT_EQ(ref, nullptr) << "killed and freed on completion";
    }
    EXPECT_EQ(manager.Count(), 0);
}

TEST_F(TweenTest, DelayWaitsAndTheStartIsReadWhenItEnds) {
    Record(MoveX(10, 1).SetDelay(0.5f), "t");
    Step(0.25);
    EXPECT_TRUE(journal.empty());
    x = 2;  // moved by someone else during the delay: the tween starts from here
    // The clock reaches 0.75, which is 0.25 past the delay. The rest of the update is not lost but
    // moves the tween: 2 + 8 * 0.25 = 4.
    Step(0.5);
    EXPECT_FLOAT_EQ(x, 4.f);  // a quarter of the way from 2 to 10
    EXPECT_EQ(journal, (std::vector<std::string>{"t.start", "t.update"}));
    Step(0.75);
    EXPECT_EQ(x, 10.f);
}

TEST_F(TweenTest, NoDurationJumpsToTheEndAtItsFirstUpdate) {
    Record(MoveX(10, 0), "t");
    // Even a very short update is enough to run the whole life of the tween, with each callback
    // once and in the usual order.
    Step(0.01);
    EXPECT_EQ(x, 10.f);
    EXPECT_EQ(journal, (std::vector<std::string>{"t.start", "t.update", "t.step", "t.complete", "t.kill"}));
}

TEST_F(TweenTest, LoopsRestartAndYoyo) {
    struct Sample {
        double step;
        float x;
        int loopsDone;
    };
    struct Case {
        const char* name;
        int loops;
        LoopType type;
        Ease ease;
        std::vector<Sample> samples;
    };
    // The restart samples fall at 0.5, 1.25, 2.25 and 3.25. The last one runs past the third loop
    // and stays at the end value, 10, instead of wrapping round. The yoyo samples fall at 0.5,
    // 1.25 and 2, and the second loop brings x back to 0.
    const Case cases[] = {
        {"restart", 3, LoopType::Restart, Ease::Linear, {{0.5, 5, 0}, {0.75, 2.5f, 1}, {1, 2.5f, 2}, {1, 10, 3}}},
        // Backwards loops play the ease backwards: the value at 0.25 into them is the value at 0.75 forwards.
        {"yoyo", 2, LoopType::Yoyo, Ease::InQuad, {{0.5, 2.5f, 0}, {0.75, 5.625f, 1}, {0.75, 0, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        x = 0;
        journal.clear();
        // Auto-kill is off so that the tween can still be asked about its state after the last
        // sample.
        Tween& t = Record(MoveX(10, 1, c.ease).SetLoops(c.loops, c.type).SetAutoKill(false), "t");
        for (const Sample& s : c.samples) {
            Step(s.step);
            EXPECT_NEAR(x, s.x, 1e-5f);
            EXPECT_EQ(t.CompletedLoops(), s.loopsDone);
            EXPECT_EQ(Count("t.step"), s.loopsDone);
        }
        EXPECT_TRUE(t.IsComplete());
        EXPECT_EQ(Count("t.complete"), 1);
        EXPECT_FLOAT_EQ(t.ElapsedPercentage(), 1.f);
        // A kept tween stays in the manager after completing, so it is killed here before the next
        // case reuses x.
        t.Kill();
    }
}

TEST_F(TweenTest, EndlessYoyoNeverCompletesAndKillWithCompleteFinishesTheCurrentLoop) {
    Tween& t = Record(MoveX(10, 1).SetLoops(-1, LoopType::Yoyo), "t");
    for (int i = 0; i < 38; ++i) Step(0.25);  // 9.5 s: halfway back in the tenth loop
    EXPECT_FLOAT_EQ(x, 5.f);
    EXPECT_EQ(t.CompletedLoops(), 9);
    EXPECT_TRUE(t.IsPlaying());
    // With endless loops there is no total to measure against, so the percentage is that of the
    // current loop.
    EXPECT_FLOAT_EQ(t.ElapsedPercentage(), 0.5f);
    Step(0.75);  // 10.25 s: a quarter into the eleventh, forwards again
    EXPECT_FLOAT_EQ(x, 2.5f);
    EXPECT_EQ(Count("t.complete"), 0);
    // Completing an endless tween means finishing the loop it is in. The eleventh runs forwards,
    // so x goes to 10, and its step entry joins the ten already there.
    t.Kill(true);
    EXPECT_EQ(x, 10.f);
    EXPECT_EQ(Count("t.step"), 11);
    EXPECT_EQ(journal.back(), "t.kill");
    EXPECT_EQ(Count("t.complete"), 1);
}

TEST_F(TweenTest, CallbacksOfOneUpdateComeInOrder) {
    Record(MoveX(10, 1).SetLoops(2), "t");
    // One update passes both loops: the value is written once, so there is one update entry, but
    // each loop ended has its own step entry.
    Step(5);
    EXPECT_EQ(journal,
              (std::vector<std::string>{"t.start", "t.update", "t.step", "t.step", "t.complete", "t.kill"}));
}

TEST_F(TweenTest, PauseHoldsAndPlayResumes) {
    Tween& t = MoveX(10, 1);
    Step(0.25);
    t.Pause();
    // The second spent paused is not made up later: after Play, x goes on from 2.5.
    Step(1);
    EXPECT_FLOAT_EQ(x, 2.5f);
    EXPECT_FALSE(t.IsPlaying());
    t.Play();
    Step(0.25);
    EXPECT_FLOAT_EQ(x, 5.f);
    EXPECT_TRUE(t.IsPlaying());
}

TEST_F(TweenTest, KeptTweenStaysCompletedAndRestarts) {
    // Held by a Ref so that the test can check that the tween survives its completion. The
    // assertion below stops the test before a null one is used.
    engine::Ref<Tween> t = &Record(MoveX(10, 1).SetAutoKill(false), "t");
    Step(1);
    Step(1);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->IsComplete());
    EXPECT_FALSE(t->IsPlaying());
    EXPECT_EQ(manager.Count(), 1);
    t->Play();  // a completed tween does not play again by itself
    Step(1);
    // Only the update that completed the tween counts; neither the idle updates nor Play adds
    // another.
    EXPECT_EQ(Count("t.update"), 1);

    // Writes the start value without waiting for an update. It begins a new run, so start and
    // complete fire a second time.
    t->Restart();
    EXPECT_EQ(x, 0.f) << "back at its start at once";
    Step(0.5);
    EXPECT_FLOAT_EQ(x, 5.f);
    Step(0.5);
    EXPECT_EQ(x, 10.f);
    EXPECT_EQ(Count("t.start"), 2);
    EXPECT_EQ(Count("t.complete"), 2);
    EXPECT_EQ(Count("t.kill"), 0);
}

TEST_F(TweenTest, RewindAndGoto) {
    Tween& t = Record(MoveX(10, 1).SetLoops(3).SetAutoKill(false), "t");
    // Goto works on a tween that has not been updated yet. The position counts through the loops:
    // 1.5 is halfway into the second, and passing the end of the first fires its step callback,
    // the one counted below.
    t.Goto(1.5f);
    EXPECT_FLOAT_EQ(x, 5.f);
    EXPECT_EQ(t.CompletedLoops(), 1);
    EXPECT_FALSE(t.IsPlaying());
    Step(1);
    EXPECT_FLOAT_EQ(x, 5.f) << "paused after Goto";
    // The second argument lets the tween play on from there, so the next 0.25 brings it to 0.5 and
    // x to 5.
    t.Goto(0.25f, true);  // backwards: no loop or completion callbacks
    EXPECT_FLOAT_EQ(x, 2.5f);
    EXPECT_EQ(Count("t.step"), 1);
    Step(0.25);
    EXPECT_FLOAT_EQ(x, 5.f);
    t.Rewind();
    EXPECT_EQ(x, 0.f);
    EXPECT_FALSE(t.IsPlaying());
}

TEST_F(TweenTest, KillRunsCompletionCallbacksOnlyWhenCompleting) {
    struct Case {
        bool complete;
        float x;
        std::vector<std::string> journal;
    };
    // The first two entries come from the update before the kill. Completing writes the end value,
    // which counts as a further update, and then runs the step and completion callbacks before the
    // kill.
    const Case cases[] = {
        {false, 2.5f, {"t.start", "t.update", "t.kill"}},
        {true, 10.f, {"t.start", "t.update", "t.update", "t.step", "t.complete", "t.kill"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.complete ? "complete" : "just kill");
        x = 0;
        journal.clear();
        engine::Ref<Tween> t = &Record(MoveX(10, 1), "t");
        Step(0.25);
        t->Kill(c.complete);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(journal, c.journal);
        // A killed tween is inactive at once but is not freed until the next update, so it can
        // still be read here, and the Ref is null only after the Step below.
        EXPECT_FALSE(t->IsActive());
        Step(1);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(t, nullptr);
    }
}

TEST_F(TweenTest, KillWithCompleteOfAWaitingOrCompletedTween) {
    Tween& waiting = Record(MoveX(10, 1).SetDelay(5), "waiting");
    // Completing skips what is left of the delay: the tween starts, jumps to its end and runs its
    // callbacks in full, without a single update of the manager.
    waiting.Kill(true);
    EXPECT_EQ(x, 10.f);
    EXPECT_EQ(journal, (std::vector<std::string>{"waiting.start", "waiting.update", "waiting.step",
                                                 "waiting.complete", "waiting.kill"}));
    journal.clear();
    Tween& kept = Record(MoveX(20, 1).SetAutoKill(false), "kept");
    Step(1);
    Step(0);
    // This tween has already completed, so asking to complete it again must not repeat its
    // callbacks; only the kill is added.
    kept.Kill(true);
    EXPECT_EQ(Count("kept.complete"), 1);
    EXPECT_EQ(journal.back(), "kept.kill");
}

TEST_F(TweenTest, TimeScaleZeroStopsGameTimeTweensOnly) {
    float y = 0;
    Tween& game = MoveX(10, 1);
    Tween& real = manager.To<float>([&] { return y; }, [&](const float& v) { y = v; }, 10.f, 1.f)
                      .SetEase(Ease::Linear)
                      .SetUpdate(tween::UpdateType::Unscaled);
    // The first argument is game time and the second unscaled time, so this is half a second with
    // the game stopped. The game tween stands still but still counts as playing.
    manager.Update(0, 0.5);
    EXPECT_EQ(x, 0.f);
    EXPECT_FLOAT_EQ(y, 5.f);
    EXPECT_TRUE(game.IsPlaying());
    EXPECT_TRUE(real.IsPlaying());
}

TEST_F(TweenTest, FromAndRelative) {
    x = 3;
    // From swaps the ends: the tween starts at 10 and runs to the 3 that x held, so halfway is
    // 6.5.
    MoveX(10, 1).From();
    EXPECT_EQ(x, 10.f) << "shows the from value at once";
    Step(0.5);
    EXPECT_FLOAT_EQ(x, 6.5f);
    Step(0.5);
    EXPECT_EQ(x, 3.f);

    // The end is taken as an offset from the start: 3 + 4 = 7.
    MoveX(4, 1).SetRelative();
    Step(1);
    EXPECT_EQ(x, 7.f);

    // Here the from value is the offset: the tween starts at 7 + 4 = 11 and goes back to 7.
    MoveX(4, 1).From(true);
    EXPECT_EQ(x, 11.f);
    Step(1);
    EXPECT_EQ(x, 7.f);
}

TEST_F(TweenTest, VectorsColoursAndSnapping) {
    glm::vec3 p(0.f);
    glm::vec4 colour(1, 1, 1, 0);
    manager.To<glm::vec3>([&] { return p; }, [&](const glm::vec3& v) { p = v; }, glm::vec3(2, -4, 8), 1).SetEase(Ease::Linear);
    manager.To<glm::vec4>([&] { return colour; }, [&](const glm::vec4& v) { colour = v; }, glm::vec4(0, 1, 1, 1), 1)
        .SetEase(Ease::Linear);
    MoveX(10, 1).SetSnapping();
    // Only x snaps: 3.3 is written as 3, while the vectors keep their fractions. The next step
    // brings the time to 1, where all the ends must be met exactly.
    Step(0.33);
    EXPECT_EQ(p, glm::vec3(0.66f, -1.32f, 2.64f));
    EXPECT_NEAR(colour.x, 0.67f, 1e-6f);
    EXPECT_NEAR(colour.w, 0.33f, 1e-6f);
    EXPECT_EQ(x, 3.f);
    Step(0.67);
    EXPECT_EQ(p, glm::vec3(2, -4, 8));
    EXPECT_EQ(colour, glm::vec4(0, 1, 1, 1));
    EXPECT_EQ(x, 10.f);
}

TEST_F(TweenTest, RotationsTakeTheShortestRouteOrKeepFullTurns) {
    // Only the size of the yaw is compared below, since a half turn may be read back as 180 or
    // -180.
    auto yaw = [](const glm::quat& q) { return engine::QuatToEuler(q).y; };
    struct Case {
        const char* name;
        tween::RotateMode mode;
        glm::vec3 end;
        float halfwayYaw;
    };
    // Fast compares orientations, and 360 degrees is the same as none, so nothing turns. Euler
    // moves the angles themselves, so halfway to 360 is 180.
    const Case cases[] = {
        {"fast to 90", tween::RotateMode::Fast, {0, 90, 0}, 45},
        {"fast to 360 does not turn", tween::RotateMode::Fast, {0, 360, 0}, 0},
        {"euler to 360 turns round", tween::RotateMode::Euler, {0, 360, 0}, 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        glm::quat q(1, 0, 0, 0);
        manager.ToRotation([&] { return q; }, [&](const glm::quat& v) { q = v; }, c.end, 1, c.mode).SetEase(Ease::Linear);
        Step(0.5);
        EXPECT_NEAR(std::abs(yaw(q)), c.halfwayYaw, 1e-3f);
        Step(0.5);
        // A quaternion and its negative are the same rotation, so the end is right when the dot
        // product is 1 or -1.
        EXPECT_NEAR(std::abs(glm::dot(q, engine::EulerToQuat(c.end))), 1.f, 1e-6f);
    }
}

TEST_F(TweenTest, TweensMadeInAnUpdateStartAtTheNextOne) {
    float y = 0;
    // The new tween is made while the manager is going through its tweens, and it must not move in
    // that same pass. Only the new one is left afterwards, as the first was killed on completion.
    MoveX(10, 1).OnComplete([&] {
        manager.To<float>([&] { return y; }, [&](const float& v) { y = v; }, 10.f, 1.f).SetEase(Ease::Linear);
    });
    Step(1);
    EXPECT_EQ(y, 0.f);
    EXPECT_EQ(manager.Count(), 1);
    Step(0.25);
    EXPECT_FLOAT_EQ(y, 2.5f);
}

TEST_F(TweenTest, CallbacksKillOrRestartTweensSafely) {
    float y = 0;
    // Made first, so it moves first and kills the others before their turn in the same update.
    Tween& killer = MoveX(10, 1);
    Tween& other = manager.To<float>([&] { return y; }, [&](const float& v) { y = v; }, 10.f, 1.f);
    // Writes to nothing; it only gives KillAll one more live tween to deal with.
    manager.To<float>([] { return 0.f; }, [](const float&) {}, 1.f, 1.f);
    int restarts = 0;
    killer.OnComplete([&] {
        other.Kill();
        manager.KillAll();  // kills every live tween, the one calling back among them
    });
    Step(1);
    EXPECT_EQ(y, 0.f) << "killed before its turn";
    EXPECT_EQ(manager.Count(), 0);

    // Restarting itself from OnComplete keeps a tween that would be killed on completion.
    Tween& again = MoveX(20, 1);
    again.OnComplete([&] {
        if (++restarts < 3) again.Restart();
    });
    // The tween completes at the first three updates and restarts itself after two of them. The
    // two spare updates show that the third completion really killed it.
    for (int i = 0; i < 5; ++i) Step(1);
    EXPECT_EQ(restarts, 3);
    EXPECT_EQ(manager.Count(), 0);
}

TEST_F(TweenTest, KillByTarget) {
    int a = 0, b = 0;
    // The addresses only serve to tell targets apart; the integers are not moved.
    MoveX(10, 1).SetTarget(&a);
    MoveX(10, 1).SetTarget(&a);
    Tween& kept = MoveX(10, 1).SetTarget(&b);
    EXPECT_TRUE(manager.IsTweening(&a));
    // Returns how many tweens it killed. IsTweening stops reporting them at once, while Count is
    // read after an empty update, which clears them out.
    EXPECT_EQ(manager.Kill(&a), 2);
    EXPECT_FALSE(manager.IsTweening(&a));
    // A null target matches no tween instead of all of them.
    EXPECT_EQ(manager.Kill(nullptr), 0);
    EXPECT_TRUE(kept.IsPlaying());
    Step(0);
    EXPECT_EQ(manager.Count(), 1);
}

TEST_F(TweenTest, AliveCheckKillsSilentlyAtTheNextUpdate) {
    bool alive = true;
    Record(MoveX(10, 1).SetAliveCheck([&] { return alive; }), "t");
    Step(0.25);
    alive = false;
    // The check comes before the move, so x keeps the 2.5 of the earlier update. The kill callback
    // still runs, but there is no update or completion.
    Step(0.25);
    EXPECT_FLOAT_EQ(x, 2.5f);
    EXPECT_EQ(journal, (std::vector<std::string>{"t.start", "t.update", "t.kill"}));
    EXPECT_EQ(manager.Count(), 0);
}

}  // namespace
