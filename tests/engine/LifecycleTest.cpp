// Component callbacks: their order within a frame and over a tree, enabling and disabling, activation,
// deferred destruction, changes made from inside Update, and fixed steps.
#include <gmock/gmock.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/SceneManager.h"

using engine::Ref;
using engine::SceneObject;
using enginetest::EngineTest;
using enginetest::Journal;
using enginetest::Recorder;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class LifecycleTest : public EngineTest {};

TEST_F(LifecycleTest, OneComponentFromCreationToDestruction) {
    Recorder* r = Make("Car");
    // Awake and OnEnable at once, Start at the beginning of the first frame; no fixed step is due after 1/60 s.
    EXPECT_THAT(TakeJournal(), ElementsAre("Car.Awake", "Car.OnEnable"));
    Run(1);
    EXPECT_THAT(TakeJournal(), ElementsAre("Car.Start", "Car.Update"));
    Run(1);
    EXPECT_THAT(TakeJournal(), ElementsAre("Car.FixedUpdate", "Car.Update"));

    engine.Destroy(&r->GetSceneObject());
    EXPECT_THAT(TakeJournal(), IsEmpty());
    Run(1);
    EXPECT_THAT(TakeJournal(), ElementsAre("Car.FixedUpdate", "Car.Update", "Car.OnDisable", "Car.OnDestroy"));
    Run(1);
    EXPECT_THAT(TakeJournal(), IsEmpty());
}

TEST_F(LifecycleTest, TreeIsCreatedTopDownAndDestroyedInReverse) {
    ASSERT_TRUE(engine.Scenes().LoadSceneNow("Lifecycle"));
    // "Off" is disabled in the file: it wakes up but is not enabled.
    EXPECT_THAT(TakeJournal(),
                ElementsAre("Root.A.Awake", "Root.A.OnEnable", "Root.B.Awake", "Root.B.OnEnable", "Child.Awake",
                            "Child.OnEnable", "Grandchild.Awake", "Grandchild.OnEnable", "Off.Awake", "Second.Awake",
                            "Second.OnEnable"));
    Recorder::journalFrames = false;
    Run(1);
    EXPECT_THAT(TakeJournal(), ElementsAre("Root.A.Start", "Root.B.Start", "Child.Start", "Grandchild.Start", "Second.Start"));

    engine.Destroy(engine.Find("Root"));
    Run(1);
    EXPECT_THAT(TakeJournal(),
                // "Off" came last and goes first; never enabled, it gets no OnDisable, but it was awake.
                ElementsAre("Off.OnDestroy", "Grandchild.OnDisable", "Grandchild.OnDestroy", "Child.OnDisable",
                            "Child.OnDestroy", "Root.B.OnDisable", "Root.B.OnDestroy", "Root.A.OnDisable",
                            "Root.A.OnDestroy"));
    EXPECT_NE(engine.Find("Second"), nullptr);
}

TEST_F(LifecycleTest, SeveralComponentsRunInTheOrderTheyWereAdded) {
    SceneObject* o = engine.CreateObject("Car");
    for (const char* label : {"A", "B", "C"}) o->AddComponent<Recorder>()->label = label;
    Journal().clear();
    Run(2);
    EXPECT_THAT(TakeJournal(), ElementsAre("A.Start", "B.Start", "C.Start", "A.Update", "B.Update", "C.Update",
                                           "A.FixedUpdate", "B.FixedUpdate", "C.FixedUpdate", "A.Update", "B.Update",
                                           "C.Update"));
}

TEST_F(LifecycleTest, DisabledComponentGetsNothingUntilFirstEnabled) {
    SceneObject* o = engine.CreateObject("Car");
    o->SetActive(false);
    Recorder* r = o->AddComponent<Recorder>();
    r->SetEnabled(false);
    o->SetActive(true);
    EXPECT_THAT(TakeJournal(), ElementsAre("Car.Awake"));
    Run(10);
    EXPECT_EQ(r->starts + r->updates + r->fixedUpdates + r->enables, 0);

    Recorder::journalFrames = false;
    r->SetEnabled(true);
    EXPECT_THAT(TakeJournal(), ElementsAre("Car.OnEnable"));
    Run(1);
    EXPECT_THAT(TakeJournal(), ElementsAre("Car.Start"));
    EXPECT_EQ(r->updates, 1);

    // Disabled again: OnDisable, then no more calls; enabled again: OnEnable, but no second Start.
    r->SetEnabled(false);
    Run(3);
    EXPECT_EQ(r->updates, 1);
    r->SetEnabled(true);
    Run(1);
    EXPECT_THAT(TakeJournal(), ElementsAre("Car.OnDisable", "Car.OnEnable"));
    EXPECT_EQ(r->updates, 2);
    EXPECT_EQ(r->starts, 1);
    EXPECT_EQ(r->awakes, 1);
}

TEST_F(LifecycleTest, ComponentDisabledBeforeItsFirstFrameStartsOnlyWhenEnabled) {
    Recorder* r = Make("Car");
    r->SetEnabled(false);
    Run(2);
    EXPECT_EQ(r->starts, 0);
    r->SetEnabled(true);
    Run(1);
    EXPECT_EQ(r->starts, 1);
    EXPECT_EQ(r->updates, 1);
}

TEST_F(LifecycleTest, DeactivatingAParentDisablesTheTreeAndStopsItsRoutines) {
    Recorder* parent = Make("Parent");
    Recorder* child = Make("Child", &parent->GetSceneObject());
    Run(1);
    child->StartRoutine("Count");
    Run(3);
    ASSERT_EQ(child->counted, 3);
    Recorder::journalFrames = false;
    TakeJournal();

    parent->GetSceneObject().SetActive(false);
    EXPECT_THAT(TakeJournal(), ElementsAre("Parent.OnDisable", "Child.OnDisable"));
    EXPECT_FALSE(child->IsActiveAndEnabled());
    EXPECT_TRUE(child->Enabled());
    EXPECT_FALSE(child->IsRoutineRunning("Count"));
    const int updates = child->updates, fixedUpdates = child->fixedUpdates;
    Run(5);
    EXPECT_EQ(child->updates, updates);
    EXPECT_EQ(child->fixedUpdates, fixedUpdates);
    EXPECT_EQ(child->counted, 3);

    // Back on: OnEnable only; per-frame calls resume, the stopped routine does not.
    parent->GetSceneObject().SetActive(true);
    Run(1);
    EXPECT_THAT(TakeJournal(), ElementsAre("Parent.OnEnable", "Child.OnEnable"));
    EXPECT_EQ(child->updates, updates + 1);
    EXPECT_EQ(child->counted, 3);
    EXPECT_EQ(child->awakes + parent->awakes, 2);
    EXPECT_EQ(child->starts + parent->starts, 2);
}

TEST_F(LifecycleTest, ObjectCreatedInactiveWakesWhenActivated) {
    SceneObject* parent = engine.CreateObject("Parent");
    parent->SetActive(false);
    Recorder* child = Make("Child", parent);
    Run(3);
    EXPECT_EQ(child->awakes, 0);
    parent->SetActive(true);
    Run(1);
    EXPECT_THAT(TakeJournal(), ElementsAre("Child.Awake", "Child.OnEnable", "Child.Start", "Child.FixedUpdate",
                                           "Child.Update"));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrame) {
    Recorder* killer = Make("Killer");
    Recorder* victim = Make("Victim");
    Recorder* witness = Make("Witness");
    Ref<SceneObject> victimObject = &victim->GetSceneObject();
    Ref<Recorder> victimComponent = victim;
    Run(1);
    TakeJournal();

    bool seenAlive = false;
    killer->actions["Update"] = [&](Recorder&) { engine.Destroy(victimObject.Get()); };
    witness->actions["Update"] = [&](Recorder& self) {
        // Later in the same frame the object still exists, and so does its component.
        seenAlive = victimObject != nullptr && victimComponent != nullptr && victimObject->IsDestroying();
        self.actions.erase("Update");
    };
    Recorder::journalFrames = false;
    Run(1);
    EXPECT_TRUE(seenAlive);
    EXPECT_THAT(TakeJournal(), ElementsAre("Victim.OnDisable", "Victim.OnDestroy"));
    EXPECT_TRUE(victimObject == nullptr);
    EXPECT_TRUE(victimComponent == nullptr);
    EXPECT_FALSE(victimObject);
    EXPECT_EQ(engine.Find("Victim"), nullptr);
}

TEST_F(LifecycleTest, DestroyingOneComponentLeavesTheObject) {
    SceneObject* o = engine.CreateObject("Car");
    Recorder* a = o->AddComponent<Recorder>();
    Recorder* b = o->AddComponent<Recorder>();
    a->label = "A";
    b->label = "B";
    Ref<Recorder> ref = b;
    Run(1);
    TakeJournal();
    Recorder::journalFrames = false;
    engine.Destroy(b);
    EXPECT_EQ(o->GetComponents<Recorder>().size(), 1u);  // already gone from lookups
    Run(1);
    EXPECT_THAT(TakeJournal(), ElementsAre("B.OnDisable", "B.OnDestroy"));
    EXPECT_TRUE(ref == nullptr);
    EXPECT_EQ(o->Components().size(), 1u);
    EXPECT_EQ(a->updates, 2);
}

// GetOrAddComponent hands out the component the object has, and adds one only when it has none that lives on:
// one whose destroy is pending counts as gone, as it does for every look-up.
TEST_F(LifecycleTest, GetOrAddComponentAddsOnlyWhenThereIsNone) {
    SceneObject* o = engine.CreateObject("Car");
    Recorder* first = o->GetOrAddComponent<Recorder>();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(o->GetOrAddComponent<Recorder>(), first);
    EXPECT_EQ(o->GetComponents<Recorder>().size(), 1u);
    engine.Destroy(first);
    Recorder* second = o->GetOrAddComponent<Recorder>();
    EXPECT_NE(second, first);
    EXPECT_EQ(o->GetComponents<Recorder>(), std::vector<Recorder*>{second});
    Run(1);
    EXPECT_EQ(o->Components().size(), 1u);
}

TEST_F(LifecycleTest, ComponentsAddedAndDestroyedDuringUpdate) {
    Recorder* first = Make("First");
    Recorder* second = Make("Second");
    SceneObject* spare = engine.CreateObject("Spare");
    Run(1);
    TakeJournal();

    first->actions["Update"] = [&](Recorder& self) {
        self.actions.erase("Update");
        spare->AddComponent<Recorder>();
        engine.Destroy(second);  // later in this frame's update order
    };
    Run(1);
    // The new component wakes at once and starts next frame; the destroyed one misses the rest of the frame.
    EXPECT_THAT(TakeJournal(), ElementsAre("First.FixedUpdate", "Second.FixedUpdate", "First.Update", "Spare.Awake",
                                           "Spare.OnEnable", "Second.OnDisable", "Second.OnDestroy"));
    Run(1);
    EXPECT_THAT(TakeJournal(), ElementsAre("Spare.Start", "First.FixedUpdate", "Spare.FixedUpdate", "First.Update",
                                           "Spare.Update"));
}

TEST_F(LifecycleTest, ComponentDestroyedBeforeItsFirstFrameNeverStarts) {
    Recorder* r = Make("Car");
    Recorder* other = Make("Other");
    engine.Destroy(r);
    engine.Destroy(&other->GetSceneObject());
    Run(1);
    EXPECT_THAT(TakeJournal(), ElementsAre("Car.Awake", "Car.OnEnable", "Other.Awake", "Other.OnEnable",
                                           "Car.OnDisable", "Car.OnDestroy", "Other.OnDisable", "Other.OnDestroy"));
}

TEST_F(LifecycleTest, DestroysRequestedWhileDestroyingRunInTheSameFrame) {
    Recorder* parent = Make("Parent");
    Recorder* child = Make("Child", &parent->GetSceneObject());
    Recorder* next = Make("Next");
    Ref<SceneObject> nextObject = &next->GetSceneObject();
    parent->actions["OnDestroy"] = [&](Recorder&) { engine.Destroy(nextObject.Get()); };
    Run(1);
    TakeJournal();
    engine.Destroy(&child->GetSceneObject());  // and its parent, in the same frame
    engine.Destroy(&parent->GetSceneObject());
    engine.Destroy(&parent->GetSceneObject());
    Recorder::journalFrames = false;
    Run(1);
    EXPECT_THAT(TakeJournal(), ElementsAre("Child.OnDisable", "Child.OnDestroy", "Parent.OnDisable",
                                           "Parent.OnDestroy", "Next.OnDisable", "Next.OnDestroy"));
    EXPECT_TRUE(nextObject == nullptr);
}

TEST_F(LifecycleTest, ChangesMadeFromInsideCallbacks) {
    // Disabled from its own Start: no Update. Deactivated from its own Awake: no OnEnable.
    SceneObject* o = engine.CreateObject("Shy");
    o->SetActive(false);
    Recorder* shy = o->AddComponent<Recorder>();
    shy->actions["Awake"] = [](Recorder& self) { self.GetSceneObject().SetActive(false); };
    o->SetActive(true);
    EXPECT_FALSE(o->ActiveSelf());
    EXPECT_THAT(TakeJournal(), ElementsAre("Shy.Awake"));

    Recorder* quitter = Make("Quitter");
    quitter->actions["Start"] = [](Recorder& self) { self.SetEnabled(false); };
    Run(2);
    EXPECT_EQ(quitter->updates, 0);
    EXPECT_THAT(TakeJournal(), ElementsAre("Quitter.Awake", "Quitter.OnEnable", "Quitter.Start", "Quitter.OnDisable"));
}

TEST_F(LifecycleTest, TemplatesCannotBeDestroyed) {
    SceneObject* car = engine.GetAssets().Template("Templates/Car");
    engine::LogCapture log;
    engine.Destroy(car);
    engine.Destroy(car->GetComponent<enginetest::Linker>());
    Run(1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "'Car'"));
    EXPECT_FALSE(car->IsDestroying());
    SceneObject* clone = engine.Clone(*car);
    EXPECT_NE(clone->GetComponent<enginetest::Linker>(), nullptr);
    EXPECT_NE(clone->FindChild("Body/Wheel"), nullptr);
}

// Held trees: out of Update and FixedUpdate (routines go on), back in their old places when the hold ends; a
// hold root below answers for itself; moving into or out of a held tree counts; what is enabled or started
// while held takes its place when the hold ends.
TEST_F(LifecycleTest, HeldTreesGetNoPerFrameCallsAndComeBackInTheirPlaces) {
    auto& updates = engine.Updates();
    Recorder* first = Make("First");
    SceneObject* car = engine.CreateObject("Car");
    Recorder* carRecorder = car->AddComponent<Recorder>();
    Recorder* wheel = Make("Wheel", car);
    Recorder* trailer = Make("Trailer", car);  // a body of its own: holds above it stop there
    updates.SetHoldRoot(trailer->GetSceneObject(), true);
    Recorder* last = Make("Last");
    carRecorder->StartRoutine("Count");
    Run(1);
    auto updated = [&] {
        std::vector<std::string> names;
        for (auto& line : TakeJournal())
            if (line.ends_with(".Update")) names.push_back(line.substr(0, line.size() - 7));
        return names;
    };
    updated();
    const int counted = carRecorder->counted;

    updates.Hold(*car);
    EXPECT_TRUE(updates.IsHeld(*car) && updates.IsHeld(wheel->GetSceneObject()));
    EXPECT_FALSE(updates.IsHeld(trailer->GetSceneObject()));
    Run(2);
    EXPECT_THAT(updated(), ElementsAre("First", "Trailer", "Last", "First", "Trailer", "Last"));
    EXPECT_EQ(carRecorder->counted, counted + 2) << "its routine goes on";
    EXPECT_EQ(engine.UpdateCount(), 3u);

    // Enabled again and started while held: they wait too.
    wheel->SetEnabled(false);
    wheel->SetEnabled(true);
    Recorder* late = Make("Late", car);
    Run(1);
    EXPECT_EQ(late->starts, 1);
    EXPECT_EQ(late->updates, 0);
    updated();

    // A second hold counts; the tree comes back when both are released, in the places it had.
    updates.Hold(*car);
    updates.Release(*car);
    Run(1);
    EXPECT_THAT(updated(), ElementsAre("First", "Trailer", "Last"));
    updates.Release(*car);
    Run(1);
    EXPECT_THAT(updated(), ElementsAre("First", "Car", "Trailer", "Last", "Wheel", "Late"));

    // Moved under a held tree it leaves; moved out again it comes back.
    updates.Hold(*car);
    first->GetSceneObject().SetParent(car);
    Run(1);
    EXPECT_THAT(updated(), ElementsAre("Trailer", "Last"));
    wheel->GetSceneObject().SetParent(nullptr);
    first->GetSceneObject().SetParent(nullptr);
    Run(1);
    EXPECT_THAT(updated(), ElementsAre("First", "Trailer", "Last", "Wheel"));
    // Destroyed while held, released after: nothing is left behind.
    engine.Destroy(late);
    Run(1);
    updated();
    updates.Release(*car);
    Run(1);
    EXPECT_THAT(updated(), ElementsAre("First", "Car", "Trailer", "Last", "Wheel"));
    (void)last;
}

struct FixedCase {
    float timeScale;
    int fixedUpdates;
};

class FixedStepTest : public LifecycleTest, public ::testing::WithParamInterface<FixedCase> {};

TEST_P(FixedStepTest, FixedUpdatesPerSimulatedSecond) {
    Recorder* r = Make("Car");
    engine.GetTime().SetTimeScale(GetParam().timeScale);
    Run(60);
    EXPECT_EQ(r->fixedUpdates, GetParam().fixedUpdates);
    EXPECT_EQ(r->updates, 60);
    EXPECT_NEAR(engine.GetTime().TimeSinceStart(), GetParam().timeScale, 1e-6);
    EXPECT_NEAR(engine.GetTime().RealtimeSinceStartup(), 1.0, 1e-9);
    EXPECT_FLOAT_EQ(engine.GetTime().DeltaTime(), GetParam().timeScale / 60.f);
    EXPECT_FLOAT_EQ(engine.GetTime().UnscaledDeltaTime(), 1.f / 60.f);
}

INSTANTIATE_TEST_SUITE_P(TimeScales, FixedStepTest,
                         ::testing::Values(FixedCase{1.f, 50}, FixedCase{0.f, 0}, FixedCase{2.f, 100},
                                           FixedCase{0.5f, 25}, FixedCase{0.7f, 35}));

TEST_F(LifecycleTest, LongFrameIsCappedForGameTimeButNotForRealTime) {
    Recorder* r = Make("Car");
    Run(1, 1.0);
    EXPECT_FLOAT_EQ(engine.GetTime().DeltaTime(), 1.f / 3.f);
    EXPECT_NEAR(engine.GetTime().RealtimeSinceStartup(), 1.0, 1e-12);
    EXPECT_EQ(r->fixedUpdates, 16);  // 1/3 s of game time
}

TEST_F(LifecycleTest, BadFrameTimesAndTimeScalesLeaveTheClocksAlone) {
    Recorder* r = Make("Car");
    Run(6);
    engine::LogCapture log;
    for (double bad : {-1.0, std::nan(""), std::numeric_limits<double>::infinity()}) engine.Frame(bad);
    for (float bad : {std::nanf(""), std::numeric_limits<float>::infinity()}) engine.GetTime().SetTimeScale(bad);
    EXPECT_EQ(engine.GetTime().TimeScale(), 1.f);
    engine.GetTime().SetTimeScale(-2.f);
    EXPECT_EQ(engine.GetTime().TimeScale(), 0.f);
    engine.GetTime().SetTimeScale(1.f);
    EXPECT_EQ(engine.GetTime().FrameCount(), 9u);
    EXPECT_NEAR(engine.GetTime().TimeSinceStart(), 0.1, 1e-12);
    EXPECT_NEAR(engine.GetTime().RealtimeSinceStartup(), 0.1, 1e-12);
    EXPECT_EQ(engine.GetTime().DeltaTime(), 0.f);
    Run(54);
    EXPECT_EQ(r->fixedUpdates, 50);
    EXPECT_EQ(r->updates, 63);
}

// The application leaving the player and coming back: every enabled component of an active object hears it once,
// in creation order, gathered before any is told (one disabled by another's callback hears nothing).
TEST_F(LifecycleTest, LeavingAndComingBackReachEveryEnabledComponentOnce) {
    Recorder* a = Make("A");
    Recorder* b = Make("B");
    Make("Off")->SetEnabled(false);
    Make("Hidden")->GetSceneObject().SetActive(false);
    Recorder* child = Make("Child", &b->GetSceneObject());
    Run(1);
    TakeJournal();

    engine.SetApplicationPaused(true);
    EXPECT_TRUE(engine.ApplicationPaused());
    EXPECT_THAT(TakeJournal(), ElementsAre("A.Leave", "B.Leave", "Child.Leave"));
    engine.SetApplicationPaused(true);
    EXPECT_THAT(TakeJournal(), IsEmpty()) << "no second time";
    Run(1);
    EXPECT_THAT(TakeJournal(), ElementsAre("A.FixedUpdate", "B.FixedUpdate", "Child.FixedUpdate", "A.Update", "B.Update",
                                           "Child.Update"))
        << "frames go on";

    a->actions["Return"] = [&](Recorder&) { child->SetEnabled(false); };
    engine.SetApplicationPaused(false);
    EXPECT_FALSE(engine.ApplicationPaused());
    EXPECT_THAT(TakeJournal(), ElementsAre("A.Return", "Child.OnDisable", "B.Return"));
}

}  // namespace
