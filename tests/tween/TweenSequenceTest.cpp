// Sequences on a manual clock: placement of steps, the order of their callbacks, loops and kills.
#include "tween/TweenManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Object.h"

using tween::Ease;
using tween::LoopType;
using tween::Sequence;
using tween::Tween;

namespace {

// Steps and sequence write into one journal, so a test can check the order between them as well as
// the values. The tweens hold references to the floats and to the fixture, and nothing moves until
// Step runs the manager.
class TweenSequenceTest : public ::testing::Test {
protected:
    // A linear tween of one of the values, recording its start and completion.
    Tween& Move(float& value, float end, float duration, const std::string& name) {
        // The getter and setter capture the float by reference, so it must live as long as the
        // tween. The name is copied into each callback, since the caller's string may be a
        // temporary.
        return manager.To<float>([&value] { return value; }, [&value](const float& v) { value = v; }, end, duration)
            .SetEase(Ease::Linear)
            .OnStart([=, this] { journal.push_back(name + ".start"); })
            .OnComplete([=, this] { journal.push_back(name + ".complete"); })
            .OnKill([=, this] { journal.push_back(name + ".kill"); });
    }
    // Adds the sequence's own entries to the journal the steps write to. There is no start or
    // update entry, so expected journals list neither for the sequence.
    Sequence& Recorded(Sequence& s) {
        return s.OnStepComplete([this] { journal.push_back("seq.step"); })
            .OnComplete([this] { journal.push_back("seq.complete"); })
            .OnKill([this] { journal.push_back("seq.kill"); });
    }
    // A: a 0 -> 1 over 1; B (joined): b 0 -> 1 over 0.5; D (inserted at 0.25): d 0 -> 1 over 0.25; a pause of 0.5;
    // a callback at 1.5; C: c 0 -> 1 over 1. It lasts 2.5.
    Sequence& Build() {
        // Join gives B the start of A, and Insert places D by absolute time. Neither reaches past
        // A's end at 1, so the pause runs from 1 to 1.5 and C from 1.5 to 2.5.
        Sequence& s = Recorded(manager.CreateSequence());
        s.Append(Move(a, 1, 1, "A"))
            .Join(Move(b, 1, 0.5f, "B"))
            .Insert(0.25f, Move(d, 1, 0.25f, "D"))
            .AppendInterval(0.5f)
            .AppendCallback([this] { journal.push_back("callback"); })
            .Append(Move(c, 1, 1, "C"));
        return s;
    }
    // Both clocks advance by the same amount, so scaled and unscaled time agree in these tests.
    void Step(double seconds) { manager.Update(seconds, seconds); }

    tween::TweenManager manager;
    float a = 0, b = 0, c = 0, d = 0;
    std::vector<std::string> journal;
};

TEST_F(TweenSequenceTest, StepsPlayWhereTheyWerePlaced) {
    Sequence& s = Build();
    EXPECT_FLOAT_EQ(s.Duration(), 2.5f);
    struct Sample {
        double step;
        float a, b, c, d;
        bool called;
    };
    // The steps add up to 0.25, 0.375, 1, 1.5, 1.75 and 2.5. At 0.375, for example, D is 0.125
    // into its 0.25, which gives d = 0.5, while B is at 0.375 / 0.5 = 0.75. The steps are sums of
    // powers of two, so the total lands exactly on 1.5, where the callback is due.
    const Sample samples[] = {
        {0.25, 0.25f, 0.5f, 0, 0, false},  {0.125, 0.375f, 0.75f, 0, 0.5f, false}, {0.625, 1, 1, 0, 1, false},
        {0.5, 1, 1, 0, 1, true},           {0.25, 1, 1, 0.25f, 1, true},          {0.75, 1, 1, 1, 1, true},
    };
    double time = 0;
    for (const Sample& sample : samples) {
        Step(sample.step);
        time += sample.step;
        SCOPED_TRACE(time);
        EXPECT_FLOAT_EQ(a, sample.a);
        EXPECT_FLOAT_EQ(b, sample.b);
        EXPECT_FLOAT_EQ(c, sample.c);
        EXPECT_FLOAT_EQ(d, sample.d);
        // Counting entries, rather than looking for one, also shows that the callback does not
        // fire again in later updates.
        EXPECT_EQ(std::count(journal.begin(), journal.end(), "callback"), sample.called ? 1 : 0);
    }
    // The last sample reaches 2.5, so the sequence completes, is killed and leaves the manager
    // within that same update.
    EXPECT_EQ(journal.back(), "seq.kill");
    EXPECT_EQ(manager.Count(), 0);
}

TEST_F(TweenSequenceTest, StepsActInTimeOrderWhateverTheFrameLength) {
    // Steps that meet at one time act in the order they were added; the steps are killed with the sequence.
    const std::vector<std::string> expected{
        "A.start",    "B.start",    "D.start",      "B.complete", "D.complete", "A.complete", "callback", "C.start",
        "C.complete", "seq.step",   "seq.complete", "A.kill",     "B.kill",     "D.kill",     "C.kill",   "seq.kill"};
    // The lengths cover many updates per step, updates that straddle step boundaries (0.3 passes
    // 0.5, 1 and 1.5 without landing on them), and one update that swallows the whole sequence.
    for (double frame : {1.0 / 60, 0.3, 10.0}) {
        SCOPED_TRACE(frame);
        a = b = c = d = 0;
        journal.clear();
        Build();
        // The limit of 200 keeps a sequence that fails to end from hanging the test. At 1/60 it
        // allows about 3.3 seconds, enough for the 2.5 needed.
        for (int i = 0; i < 200 && manager.Count() > 0; ++i) Step(frame);
        EXPECT_EQ(journal, expected);
        EXPECT_EQ(c, 1.f);
    }
}

TEST_F(TweenSequenceTest, UpdatesSeeTheFractionOfTheWholeSequence) {
    // A lasts 1 of the sequence's 4; its updates read where the sequence is when they happen, so the last one,
    // at A's end, sees 0.25 even when one update carries the sequence further.
    for (double frame : {0.25, 1.5}) {
        SCOPED_TRACE(frame);
        std::vector<float> stepSaw, sequenceSaw;
        // The update callbacks read the sequence through this reference, so it has to be alive
        // whenever they run.
        Sequence& s = manager.CreateSequence();
        s.Append(Move(a, 1, 1, "A").OnUpdate([&] { stepSaw.push_back(s.ElapsedPercentage()); }))
            .AppendInterval(3)
            .OnUpdate([&] { sequenceSaw.push_back(s.ElapsedPercentage()); });
        // With 0.25 the four updates only reach time 1, the end of A. With 1.5 the sequence is at
        // 1.5, 3 and then past 4, so the third update ends it and the fourth finds nothing to
        // move.
        for (int i = 0; i < 4; ++i) Step(frame);
        if (frame == 0.25) {
            EXPECT_EQ(stepSaw, (std::vector<float>{0.0625f, 0.125f, 0.1875f, 0.25f}));
            EXPECT_EQ(sequenceSaw, stepSaw);
        } else {
            // A starts and ends inside the first update of 1.5, so it gets a single update of its
            // own, while the sequence reports 1.5 / 4 = 0.375 for the same frame.
            EXPECT_EQ(stepSaw, (std::vector<float>{0.25f}));
            EXPECT_EQ(sequenceSaw, (std::vector<float>{0.375f, 0.75f, 1.f}));
        }
        // After the 0.25 pass the sequence is still live, and its callbacks refer to vectors local
        // to this iteration. It is killed here, and the empty update lets the manager drop it
        // before the next pass.
        manager.KillAll();
        Step(0);
    }
}

TEST_F(TweenSequenceTest, StepsKeepTheirOwnCallbacks) {
    int updates = 0, completes = 0, stepCompletes = 0;
    Sequence& s = manager.CreateSequence();
    // Two loops of 0.5 make A last 1, and the pause brings the sequence to 2, which the eight
    // updates of 0.25 fill exactly. Four of them fall in A and four in the pause.
    s.Append(Move(a, 1, 0.5f, "A")
                 .SetLoops(2, LoopType::Yoyo)
                 .OnUpdate([&] { ++updates; })
                 .OnStepComplete([&] { ++stepCompletes; })
                 .OnComplete([&] { ++completes; }))
        .AppendInterval(1);
    for (int i = 0; i < 8; ++i) Step(0.25);
    EXPECT_EQ(updates, 4) << "only while the sequence moves it";
    EXPECT_EQ(stepCompletes, 2);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(a, 0.f) << "its Yoyo loops bring it back";
}

TEST_F(TweenSequenceTest, LoopsOfTheWholeSequence) {
    struct Case {
        const char* name;
        LoopType type;
        std::vector<std::pair<double, float>> samples;  // step, x
    };
    // A moves x from 0 to 1, then B from where A left it to 2; two loops.
    const Case cases[] = {
        {"restart", LoopType::Restart, {{0.5, 0.5f}, {1, 1.5f}, {0.75, 0.25f}, {1.75, 2}}},
        {"yoyo", LoopType::Yoyo, {{0.5, 0.5f}, {1, 1.5f}, {1, 1.5f}, {1, 0.5f}, {0.5, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float x = 0;
        int callbacks = 0;
        journal.clear();
        Sequence& s = Recorded(manager.CreateSequence());
        s.Append(Move(x, 1, 1, "A")).AppendCallback([&] { ++callbacks; }).Append(Move(x, 2, 1, "B")).SetLoops(2, c.type);
        for (auto [step, expected] : c.samples) {
            Step(step);
            EXPECT_FLOAT_EQ(x, expected);
        }
        EXPECT_EQ(std::count(journal.begin(), journal.end(), "seq.step"), 2);
        EXPECT_EQ(std::count(journal.begin(), journal.end(), "seq.complete"), 1);
        // The start fires once for both loops, even with Restart, where A's completion fires in
        // each of them.
        EXPECT_EQ(std::count(journal.begin(), journal.end(), "A.start"), 1);
        // Restart loops play every step again; Yoyo loops play them backwards, where only updates fire.
        const int again = c.type == LoopType::Restart ? 2 : 1;
        EXPECT_EQ(std::count(journal.begin(), journal.end(), "A.complete"), again);
        EXPECT_EQ(callbacks, again);
        // The callbacks refer to x and callbacks, which end with this iteration, so the sequence
        // has to be gone by then.
        Step(0);
        EXPECT_EQ(manager.Count(), 0);
    }
}

TEST_F(TweenSequenceTest, KeptSequenceRestartsFromItsFirstStep) {
    Sequence& s = Recorded(manager.CreateSequence());
    s.Append(Move(a, 1, 1, "A")).Append(Move(b, 1, 1, "B")).SetAutoKill(false);
    // Runs past the total of 2. Without auto-kill the sequence stays in the manager, completed, so
    // the reference may still be used.
    Step(3);
    EXPECT_TRUE(s.IsComplete());
    // Restart puts the values of both steps back at once, before any update. Unlike a loop, it
    // also makes the start callbacks fire again, hence the two A.start entries below.
    s.Restart();
    EXPECT_EQ(a, 0.f);
    EXPECT_EQ(b, 0.f);
    Step(1.5);
    EXPECT_EQ(a, 1.f);
    EXPECT_FLOAT_EQ(b, 0.5f);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "A.start"), 2);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "A.complete"), 2);
}

TEST_F(TweenSequenceTest, KillCompletesEveryStepOnlyWhenAsked) {
    struct Case {
        bool complete;
        float a, b;
        std::vector<std::string> journal;
    };
    // The kill comes at 0.5, halfway through A and before B has begun. Without completing, B is
    // killed though it never started. With completing, the rest is played in time order first, B's
    // start included, and the kills follow.
    const Case cases[] = {
        {false, 0.5f, 0, {"A.start", "A.kill", "B.kill", "seq.kill"}},
        {true, 1, 1, {"A.start", "A.complete", "B.start", "B.complete", "seq.step", "seq.complete", "A.kill", "B.kill", "seq.kill"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.complete);
        a = b = 0;
        journal.clear();
        Sequence& s = Recorded(manager.CreateSequence());
        s.Append(Move(a, 1, 1, "A")).Append(Move(b, 1, 1, "B"));
        Step(0.5);
        s.Kill(c.complete);
        EXPECT_EQ(a, c.a);
        EXPECT_EQ(b, c.b);
        EXPECT_EQ(journal, c.journal);
        // The update after the kill must neither move anything nor leave the killed sequence in
        // the manager.
        Step(1);
        EXPECT_EQ(manager.Count(), 0);
    }
}

TEST_F(TweenSequenceTest, StepsBelongToTheSequence) {
    // Must exist before the refused calls below, so that their warnings are captured.
    engine::LogCapture log;
    Sequence& s = manager.CreateSequence();
    Tween& step = Move(a, 1, 1, "A");
    s.Append(step);
    EXPECT_EQ(manager.Count(), 1) << "the step is the sequence's now";
    // Both calls are refused with a warning: a step stays active and keeps playing until its
    // sequence ends it.
    step.Kill();
    step.Pause();
    EXPECT_TRUE(step.IsActive());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "controlled through its sequence"));

    // This update starts the sequence, and from then on it takes no more steps. The tween for b is
    // made after it, so it begins with the next update and reaches 0.5 by the end of the test.
    Step(0.5);
    s.Append(Move(b, 1, 1, "B"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "has started playing"));
    EXPECT_EQ(s.StepCount(), 1u);
    EXPECT_EQ(manager.Count(), 2) << "the refused tween plays on its own";
    // Appending a sequence to itself must leave it as it was: A still arrives at 1 in the next
    // update.
    s.Append(s);
    Step(0.5);
    EXPECT_EQ(a, 1.f);
    EXPECT_FLOAT_EQ(b, 0.5f);
}

TEST_F(TweenSequenceTest, SequencesNestAndDelaysCountInTheirLength) {
    Sequence& inner = manager.CreateSequence();
    inner.Append(Move(a, 1, 1, "A")).Append(Move(b, 1, 1, "B").SetDelay(0.5f));
    Sequence& outer = manager.CreateSequence();
    outer.Append(inner).Append(Move(c, 1, 1, "C")).SetDelay(1);
    // The inner sequence lasts 1 + 0.5 + 1 = 2.5 and C adds 1. The outer sequence's own delay of 1
    // is not part of its duration, so everything ends at 4.5 on the clock.
    EXPECT_FLOAT_EQ(outer.Duration(), 3.5f);
    Step(1.5);
    EXPECT_FLOAT_EQ(a, 0.5f);
    // The clock is at 2.5, which is 1.5 into the outer sequence: A ended at 1 and B's delay takes
    // until 1.5, so b has not moved yet.
    Step(1);
    EXPECT_EQ(a, 1.f);
    EXPECT_EQ(b, 0.f) << "in B's delay";
    Step(1);
    EXPECT_EQ(b, 1.f);
    EXPECT_EQ(c, 0.f);
    Step(0.5);
    EXPECT_FLOAT_EQ(c, 0.5f);
    Step(0.5);
    EXPECT_EQ(c, 1.f);
    EXPECT_EQ(manager.Count(), 0);
}

}  // namespace
