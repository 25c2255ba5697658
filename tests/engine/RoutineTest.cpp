// Timed routines and delayed calls: the frame in which each wait is over under several time scales, the
// phases of one frame, starting and stopping by name, and calls that repeat, catch up and cancel themselves.
#include <gmock/gmock.h>

#include <stdexcept>

#include "EngineTestSupport.h"
#include "engine/SceneManager.h"

using engine::LogCapture;
using engine::LogLevel;
using engine::NextFrame;
using engine::Ref;
using engine::Routine;
using engine::WaitFor;
using engine::WaitFrameEnd;
using engine::WaitRealSeconds;
using engine::WaitSeconds;
using enginetest::EngineTest;
using enginetest::FrameNow;
using enginetest::Journal;
using enginetest::Recorder;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

using Frames = std::vector<std::uint64_t>;

// Takes the wait by value so that it lives in the coroutine's own frame. A reference would dangle,
// since the temporary passed by the caller is gone once the routine first suspends.
template <class W>
Routine AwaitOnce(W wait, Frames* at) {
    co_await std::move(wait);
    at->push_back(FrameNow());
}

// Going from frame end to the next frame and back to frame end shows that the two waits chain:
// started in frame 11's Update, it goes on in 11, 12 and 12.
Routine FrameEndThenNextFrameThenFrameEnd(Frames* at) {
    co_await WaitFrameEnd{};
    at->push_back(FrameNow());
    co_await NextFrame{};
    at->push_back(FrameNow());
    co_await WaitFrameEnd{};
    at->push_back(FrameNow());
}

// The last wait records nothing but keeps this routine alive one frame longer, which lets
// AwaitChild tell the child's last entry from its end.
Routine QuarterSecondThenNextFrame(Frames* at) {
    co_await WaitSeconds{0.25f};
    at->push_back(FrameNow());
    co_await NextFrame{};
}

// The parent goes on in the very frame in which the child ends. At scale 1 the quarter second is
// 15 frames, so the child writes 26, ends in 27, and the parent writes 27 as well.
Routine AwaitChild(Frames* at) {
    co_await QuarterSecondThenNextFrame(at);
    at->push_back(FrameNow());
}

struct TimingCase {
    const char* name;
    float timeScale;
    // A factory rather than a finished Routine, because the coroutine needs the running test's own
    // vector and must not exist before frame 11.
    std::function<Routine(Frames*)> make;
    Frames expected;  // frames in which the routine went on, after starting in frame 11's Update
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TimingCase. Case names repeat, and the scale tells them apart in a failure message.
void PrintTo(const TimingCase& c, std::ostream* os) { *os << c.name << " at time scale " << c.timeScale; }

// EngineTest already brings the googletest base class, so only the parameter interface is added.
// TestWithParam would bring in that base a second time.
class RoutineTimingTest : public EngineTest, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(RoutineTimingTest, ResumesInTheExpectedFrame) {
    const TimingCase& c = GetParam();
    engine.GetTime().SetTimeScale(c.timeScale);
    Recorder* r = Make("Runner");
    Frames at;
    r->actions["Update"] = [&](Recorder& self) {
        // Update runs every frame, so the exact comparison starts the routine just once. Starting
        // at frame 11 rather than 0 shows that waits count from their own start and not from time
        // zero.
        if (FrameNow() == 11) self.StartRoutine(c.make(&at));
    };
    // Long enough for the latest expected frame, 71, and for a wait on stopped game time to show
    // that it does not end.
    Run(120);
    EXPECT_THAT(at, ElementsAreArray(c.expected));
}

// Half a second is 30 frames at scale 1, so 11 + 30 = 41. At scale 2 it takes 15 frames and gives
// 26, at scale 0.5 it takes 60 and gives 71, and at scale 0 game time stands still and the list
// stays empty.
auto Seconds(float s) {
    return [s](Frames* at) { return AwaitOnce(WaitSeconds{s}, at); };
}
// Real time ignores the scale, so half a second ends in frame 41 at scales 0, 1 and 2 alike.
auto RealSeconds(float s) {
    return [s](Frames* at) { return AwaitOnce(WaitRealSeconds{s}, at); };
}
auto NextFrameOnce = [](Frames* at) { return AwaitOnce(NextFrame{}, at); };
auto FrameEndOnce = [](Frames* at) { return AwaitOnce(WaitFrameEnd{}, at); };
// The condition depends on the frame number and not on time, so the routine goes on in frame 20
// itself even with game time stopped.
auto UntilFrame20 = [](Frames* at) { return AwaitOnce(WaitFor{[] { return FrameNow() >= 20; }}, at); };

// At 60 frames per second, frame f begins at real time f/60 and game time f/60 times the scale.
INSTANTIATE_TEST_SUITE_P(
    Waits, RoutineTimingTest,
    ::testing::Values(
        TimingCase{"NextFrame", 1.f, NextFrameOnce, {12}},
        TimingCase{"NextFrame", 0.f, NextFrameOnce, {12}},
        TimingCase{"WaitFrameEnd", 1.f, FrameEndOnce, {11}},
        TimingCase{"WaitFrameEnd", 0.f, FrameEndOnce, {11}},
        TimingCase{"FrameEnd, NextFrame, FrameEnd", 1.f, FrameEndThenNextFrameThenFrameEnd, {11, 12, 12}},
        TimingCase{"WaitSeconds 0.5", 1.f, Seconds(0.5f), {41}},
        TimingCase{"WaitSeconds 0.5", 2.f, Seconds(0.5f), {26}},
        TimingCase{"WaitSeconds 0.5", 0.5f, Seconds(0.5f), {71}},
        TimingCase{"WaitSeconds 0.5", 0.f, Seconds(0.5f), {}},
        TimingCase{"WaitSeconds 0.1", 1.f, Seconds(0.1f), {17}},
        TimingCase{"WaitSeconds 0.1", 2.f, Seconds(0.1f), {14}},
        TimingCase{"WaitSeconds 0", 1.f, Seconds(0.f), {12}},
        TimingCase{"WaitRealSeconds 0.5", 1.f, RealSeconds(0.5f), {41}},
        TimingCase{"WaitRealSeconds 0.5", 2.f, RealSeconds(0.5f), {41}},
        TimingCase{"WaitRealSeconds 0.5", 0.f, RealSeconds(0.5f), {41}},
        TimingCase{"WaitRealSeconds 0.1", 1.f, RealSeconds(0.1f), {17}},
        TimingCase{"WaitFor", 1.f, UntilFrame20, {20}},
        TimingCase{"WaitFor", 0.f, UntilFrame20, {20}},
        TimingCase{"child routine", 1.f, AwaitChild, {26, 27}},
        TimingCase{"child routine", 2.f, AwaitChild, {19, 20}},
        TimingCase{"child routine", 0.f, AwaitChild, {}}));

class RoutineTest : public EngineTest {};

// Writes one entry in the routine phase and one at frame end, then stays suspended on a condition
// that is false for good. The text is kept as a pointer, so it must outlive the routine, as a
// literal does.
Routine Mark(const char* what, Frames* never) {
    co_await NextFrame{};
    Journal().push_back(what);
    co_await WaitFrameEnd{};
    Journal().push_back(std::string(what) + " at frame end");
    co_await WaitFor{[] { return false; }};
    never->push_back(FrameNow());
}

// Arranges for every phase to have something to do in a single frame, then compares the whole
// journal, so that moving any phase breaks the test. A and Doomed get their first frame
// beforehand; Late is made after it, so its Start falls into the frame under test.
TEST_F(RoutineTest, OneFrameRunsItsPhasesInTheDocumentedOrder) {
    Recorder* a = Make("A");
    Recorder* doomed = Make("Doomed");
    Run(1);
    Recorder* late = Make("Late");
    Frames never;
    a->StartRoutine(Mark("routine", &never));
    a->CallLater("Tick", 0.f);
    engine.PostMessage("A", "Ping", "");
    a->actions["Update"] = [&](Recorder& self) {
        self.actions.erase("Update");
        // Destruction waits for the end of the frame: Doomed still gets its Update after this, and
        // its OnDisable and OnDestroy follow the frame-end routines.
        engine.Destroy(&doomed->GetSceneObject());
        // The load is deferred as well. Finish, from the loaded scene, wakes after Doomed is
        // destroyed, and its Start is not part of this frame.
        engine.Scenes().LoadScene("Level", engine::LoadMode::Additive);
    };
    // Puts the physics step into the same journal as the callbacks, which shows that it comes
    // after every FixedUpdate and before the first Update.
    struct JournalPhysics : engine::PhysicsBackend {
        void Step(float dt) override { Journal().push_back("physics step " + std::to_string(dt)); }
    };
    engine.SetPhysics(std::make_unique<JournalPhysics>());
    // Drops what the setup and the first frame wrote, so the journal holds the second frame alone.
    Journal().clear();
    Run(1);
    EXPECT_THAT(TakeJournal(),
                ElementsAre("A.Ping", "Late.Start", "A.FixedUpdate", "Doomed.FixedUpdate", "Late.FixedUpdate",
                            "physics step 0.020000", "A.Update", "Doomed.Update", "Late.Update", "A.Tick", "routine", "routine at frame end",
                            "Doomed.OnDisable", "Doomed.OnDestroy", "Finish.Awake", "Finish.OnEnable"));
    EXPECT_EQ(late->starts, 1);
}

TEST_F(RoutineTest, RoutinesStartedAndStoppedByName) {
    Recorder* r = Make("Runner");
    // An id of 0 means that nothing was left running, so any other value stands for a routine
    // still waiting.
    EXPECT_NE(r->StartRoutine("Count"), 0u);
    EXPECT_TRUE(r->IsRoutineRunning("Count"));
    Run(3);
    EXPECT_EQ(r->counted, 3);
    r->StopRoutine("Count");
    EXPECT_FALSE(r->IsRoutineRunning("Count"));
    Run(3);
    EXPECT_EQ(r->counted, 3);

    // By id as well; a routine that ends at once returns no id.
    engine::RoutineId id = r->StartRoutine("Count");
    Run(1);
    r->StopRoutine(id);
    Run(2);
    EXPECT_EQ(r->counted, 4);
    // Starting runs the body at once up to its first wait. This one has none, so it is over before
    // StartRoutine returns and there is nothing to give an id to.
    EXPECT_EQ(r->StartRoutine([]() -> Routine { co_return; }()), 0u);
    EXPECT_EQ(engine.GetScheduler().RunningCount(), 0u);
}

TEST_F(RoutineTest, UnknownRoutineNameIsLogged) {
    Recorder* r = Make("Runner");
    LogCapture log;
    EXPECT_EQ(r->StartRoutine("Nope"), 0u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Test.Recorder has no routine named 'Nope'"));
}

// Notes when its frame goes away, whether it ran to its end or was stopped.
struct FrameGuard {
    // Must outlive the coroutine, because the destructor writes through it whenever the
    // coroutine's frame is freed.
    bool* gone;
    ~FrameGuard() { *gone = true; }
};

// The guard is a local of the coroutine, so its flag shows that the frame was really destroyed and
// not just left suspended.
Routine StopsEverythingOfItsOwner(Recorder* owner, Frames* at, bool* gone) {
    FrameGuard guard{gone};
    co_await NextFrame{};
    at->push_back(FrameNow());
    // The routine stops itself here while it is still executing. It may run on to its next wait
    // but must not go past it, so its frame can be freed only once it has suspended.
    owner->StopAllRoutines();
    co_await NextFrame{};
    at->push_back(FrameNow());
}

TEST_F(RoutineTest, StopAllRoutinesFromInsideARoutine) {
    Recorder* r = Make("Runner");
    Frames at;
    bool gone = false;
    r->StartRoutine("Count");
    r->StartRoutine(StopsEverythingOfItsOwner(r, &at, &gone));
    Run(5);
    EXPECT_THAT(at, ElementsAre(1u));
    EXPECT_TRUE(gone);
    EXPECT_FALSE(r->IsRoutineRunning("Count"));
    EXPECT_EQ(engine.GetScheduler().RunningCount(), 0u);
}

Routine WaitsForever(bool* gone, Frames* at) {
    FrameGuard guard{gone};
    co_await WaitFor{[] { return false; }};
    at->push_back(FrameNow());
}

// The awaited child is held by the parent's frame, so freeing the parent has to free the child
// too. Each has its own flag to prove it.
Routine WaitsForeverInAChild(bool* parentGone, bool* childGone, Frames* at) {
    FrameGuard guard{parentGone};
    co_await WaitsForever(childGone, at);
}

TEST_F(RoutineTest, RoutinesStopAndAreFreedWithTheirComponent) {
    Recorder* r = Make("Runner");
    Frames at;
    bool parentGone = false, childGone = false;
    r->StartRoutine(WaitsForeverInAChild(&parentGone, &childGone, &at));
    r->StartRoutine("Count");
    Run(2);
    engine.Destroy(r);
    // Destroy only marks the component; its routines are freed in the course of the next frame.
    EXPECT_FALSE(parentGone);
    Run(1);
    EXPECT_TRUE(parentGone);
    EXPECT_TRUE(childGone);
    EXPECT_EQ(engine.GetScheduler().RunningCount(), 0u);
}

// The condition changes the set of routines while the scheduler is going through it. Routines
// started both before and after the waiting one are stopped, so a scheduler holding on to stale
// positions or references would fail here.
TEST_F(RoutineTest, WaitConditionMayStopAndStartRoutines) {
    Recorder* r = Make("Runner");
    Frames at;
    for (int i = 0; i < 8; ++i) r->StartRoutine("Count");
    r->StartRoutine(AwaitOnce(WaitFor{[r] {
                                  r->StopRoutine("Count");
                                  // An empty Routine has no coroutine behind it. Starting it must
                                  // be harmless and leave nothing running, which the final count
                                  // of 0 confirms.
                                  r->StartRoutine(engine::Routine{});
                                  return true;
                              }},
                              &at));
    for (int i = 0; i < 8; ++i) r->StartRoutine("Count");
    Run(3);
    EXPECT_THAT(at, ElementsAre(1u));
    EXPECT_EQ(engine.GetScheduler().RunningCount(), 0u);
}

Routine Throws(Frames* at) {
    co_await NextFrame{};
    at->push_back(FrameNow());
    throw std::runtime_error("wheel came off");
}

// The exception must not leave the engine's frame: it ends only the routine that threw, while
// Count goes on and reaches 3 in three frames.
TEST_F(RoutineTest, RoutineThatThrowsIsStoppedAndLogged) {
    Recorder* r = Make("Runner");
    Frames at;
    LogCapture log;
    // The second argument names a routine that was passed as an object, so that it can be asked
    // for by name later.
    r->StartRoutine(Throws(&at), "Crash");
    r->StartRoutine("Count");
    Run(3);
    EXPECT_THAT(at, ElementsAre(1u));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "wheel came off"));
    EXPECT_FALSE(r->IsRoutineRunning("Crash"));
    EXPECT_EQ(r->counted, 3);
}

TEST_F(RoutineTest, RoutineOnAnInactiveObjectDoesNotStart) {
    Recorder* r = Make("Runner");
    r->GetSceneObject().SetActive(false);
    LogCapture log;
    EXPECT_EQ(r->StartRoutine("Count"), 0u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "inactive"));
}

// The component belongs to a template and not to a scene. Both requests are refused when made,
// with one log line each, hence exactly two lines and no more from the frames that follow.
TEST_F(RoutineTest, TemplatesRunNoRoutinesAndNoCalls) {
    Recorder* wheel = engine.GetAssets().Template("Templates/Car")->FindChild("Body/Wheel")->GetComponent<Recorder>();
    LogCapture log;
    EXPECT_EQ(wheel->StartRoutine("Count"), 0u);
    wheel->CallLater("Tick", 0.f);
    EXPECT_FALSE(wheel->IsCalling("Tick"));
    Run(3);
    EXPECT_EQ(wheel->counted + wheel->ticks, 0);
    EXPECT_EQ(log.Lines().size(), 2u);
}

// ---- delayed calls ------------------------------------------------------------------------------------------

struct CallCase {
    const char* name;
    float timeScale;
    float delay, rate;  // rate 0: CallLater
    Frames expected;    // frames in which Tick ran, asked for after frame 10, up to frame 100
};

void PrintTo(const CallCase& c, std::ostream* os) { *os << c.name << " at time scale " << c.timeScale; }

class CallTimingTest : public EngineTest, public ::testing::WithParamInterface<CallCase> {};

// The call is asked for between frames, when time stands at 10/60 s, so half a second is due at
// 40/60 s and runs in frame 40. A routine started in frame 11's Update counts from one frame
// later.
TEST_P(CallTimingTest, RunsInTheExpectedFrames) {
    const CallCase& c = GetParam();
    engine.GetTime().SetTimeScale(c.timeScale);
    Recorder* r = Make("Caller");
    Run(10);
    if (c.rate > 0)
        r->CallRepeating("Tick", c.delay, c.rate);
    else
        r->CallLater("Tick", c.delay);
    EXPECT_TRUE(r->IsCalling("Tick"));
    Run(90);
    EXPECT_THAT(r->tickFrames, ElementsAreArray(c.expected));
    // A repeating call stays pending after it runs, and a single call only while it has not run,
    // as at scale 0.
    EXPECT_EQ(r->IsCalling("Tick"), c.rate > 0 || c.expected.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Calls, CallTimingTest,
    ::testing::Values(CallCase{"CallLater 0.5", 1.f, 0.5f, 0.f, {40}},
                      CallCase{"CallLater 0.5", 2.f, 0.5f, 0.f, {25}},
                      CallCase{"CallLater 0.5", 0.f, 0.5f, 0.f, {}},
                      CallCase{"CallLater 0", 1.f, 0.f, 0.f, {11}},
                      CallCase{"CallLater 0.1", 1.f, 0.1f, 0.f, {16}},
                      CallCase{"CallRepeating 0.25 every 0.5", 1.f, 0.25f, 0.5f, {25, 55, 85}},
                      CallCase{"CallRepeating 0.25 every 0.5", 2.f, 0.25f, 0.5f, {18, 33, 48, 63, 78, 93}},
                      CallCase{"CallRepeating 0.25 every 0.5", 0.f, 0.25f, 0.5f, {}},
                      CallCase{"CallRepeating 0.1 every 0.1", 1.f, 0.1f, 0.1f,
                               {16, 22, 28, 34, 40, 46, 52, 58, 64, 70, 76, 82, 88, 94, 100}}));

class CallTest : public EngineTest {};

// Frame length and rate are powers of two and thus exact in binary, so the call due at exactly
// 0.25 falls into the frame that reaches it without rounding.
TEST_F(CallTest, RepeatingCallsCatchUpWithinOneFrame) {
    Recorder* r = Make("Caller");
    Run(1, 0.125);
    r->CallRepeating("Tick", 0.f, 1.f / 32);
    Run(1, 0.125);
    // Due at 0.125, 0.15625, 0.1875, 0.21875 and 0.25: all five in the frame that reaches 0.25.
    EXPECT_THAT(r->tickFrames, ElementsAre(2u, 2u, 2u, 2u, 2u));
    Run(3, 0.125);
    // Each further frame of 0.125 s covers four intervals of 1/32 s, so three frames add 12 to the
    // first five.
    EXPECT_EQ(r->ticks, 5 + 3 * 4);
}

// The first frame reaches 0.125 s, where five calls would be due (0, 1/32, 2/32, 3/32 and 4/32).
// Cancelling during the first must also end the catching up within that frame. Tick, due at 0.2 s,
// runs in the second frame.
TEST_F(CallTest, CallThatCancelsItselfRunsOnce) {
    Recorder* r = Make("Caller");
    r->CallRepeating("StopCalls", 0.f, 1.f / 32);
    r->CallLater("Tick", 0.2f);
    Run(3, 0.125);
    EXPECT_THAT(TakeJournal(), ::testing::Contains("Caller.StopCalls").Times(1));
    EXPECT_FALSE(r->IsCalling("StopCalls"));
    EXPECT_EQ(r->ticks, 1);  // other calls go on
}

TEST_F(CallTest, CancelCallsByNameOrAll) {
    Recorder* r = Make("Caller");
    r->CallRepeating("Tick", 0.f, 0.1f);
    r->CallLater("Ping", 0.5f);
    r->CallLater("Say", 0.5f);
    Run(1);
    r->CancelCalls("Tick");
    EXPECT_FALSE(r->IsCalling("Tick"));
    EXPECT_TRUE(r->IsCalling("Ping"));
    r->CancelCalls();
    EXPECT_FALSE(r->IsCalling("Ping"));
    EXPECT_FALSE(r->IsCalling("Say"));
    Run(60);
    // The one tick is the call due at once, in the first frame; the next was due at 0.1 s and had
    // been cancelled by then.
    EXPECT_EQ(r->ticks, 1);
    EXPECT_THAT(r->said, IsEmpty());
}

TEST_F(CallTest, CallsEndWithTheirComponent) {
    Recorder* r = Make("Caller");
    Recorder* other = Make("Other");
    r->CallRepeating("Tick", 0.f, 0.1f);
    other->CallRepeating("Tick", 0.f, 0.1f);
    Run(1);
    // A repeating call counts as one pending call however often it has run.
    EXPECT_EQ(engine.GetScheduler().PendingCallCount(), 2u);
    engine.Destroy(&r->GetSceneObject());
    Run(1);
    // Checked before a later frame could reach a call of the freed component.
    ASSERT_EQ(engine.GetScheduler().PendingCallCount(), 1u);
    Run(29);
    // 31 frames have run by now, about 0.517 s, which covers the six due times.
    EXPECT_EQ(other->ticks, 6);  // at 0, 0.1, ... 0.5
    EXPECT_TRUE(other->IsCalling("Tick"));
}

TEST_F(CallTest, BadCallsAreLoggedAndIgnored) {
    Recorder* r = Make("Caller");
    LogCapture log;
    r->CallLater("Nope", 0.1f);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Test.Recorder on 'Caller' has no method 'Nope'"));
    EXPECT_FALSE(r->IsCalling("Nope"));
    // With a rate of 0 the due time would not advance, and catching up within a frame could not
    // end, so the request is refused outright.
    r->CallRepeating("Tick", 0.f, 0.f);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "needs a rate above 0"));
    EXPECT_FALSE(r->IsCalling("Tick"));
    // A method that needs an argument cannot be called later: logged and dropped.
    log.Clear();
    r->CallLater("Say", 0.f);
    Run(2);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Say"));
    EXPECT_FALSE(r->IsCalling("Say"));
}

}  // namespace
