// The pause menu on the race fixture: Escape pauses unless the race is finishing, every way back into the game
// restores the saved game speed (2.0 when none is saved), retry and exit load their scenes, and the steering
// slider shows and saves the steering limit.
#include "menus/PauseMenu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Preferences.h"
#include "engine/Trace.h"

#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "game/RaceTestSupport.h"
#include "engine/UI/Slider.h"
#include "engine/UI/Text.h"
#include "game/RacerController.h"
#include "game/ScoreManager.h"
#include "menus/progress/SavedProgress.h"

using racetest::RaceWorld;

namespace {

engine::SceneObject& PausePanel(RaceWorld& w) { return *w.Object("HUD").FindChild("Pause"); }
engine::Slider& SteerSlider(RaceWorld& w) { return *w.Object("HUD").FindChild("Pause/Steer")->GetComponent<engine::Slider>(); }
std::string SteerLabel(RaceWorld& w) { return w.Object("HUD").FindChild("Pause/SteerLabel")->GetComponent<engine::Text>()->text; }

void PressEscape(RaceWorld& w) {
    w.engine.GetInput().QueueKey("Escape", true);
    w.Run(1);
    w.engine.GetInput().QueueKey("Escape", false);
    w.Run(1);
}

TEST(PauseMenuTest, EscapePausesAndResumeRestoresTheSavedSpeed) {
    struct Case {
        float saved;  // 0: never written
        float resumed;
    };
    for (const Case& c : {Case{0.f, 2.f}, Case{1.5f, 1.5f}}) {
        SCOPED_TRACE(c.saved);
        RaceWorld w;
        if (c.saved != 0.f) SavedProgress::Set(SavedProgress::TimeScale, c.saved);
        w.Load("Race");
        w.Run(2);
        PressEscape(w);
        EXPECT_EQ(w.TimeScale(), 0.f);
        EXPECT_TRUE(PausePanel(w).ActiveSelf());
        const double at = w.GameTime();
        w.Run(30);
        EXPECT_EQ(w.GameTime(), at) << "paused: game time stands still";
        w.Get<PauseMenu>("HUD").Resume();
        EXPECT_FALSE(PausePanel(w).ActiveSelf());
        EXPECT_EQ(w.TimeScale(), c.resumed);
    }
}

TEST(PauseMenuTest, PausingIsRefusedWhileTheRaceFinishes) {
    RaceWorld w;
    w.Load("Race");
    w.engine.GetTime().SetTimeScale(2.f);
    w.Run(2);
    w.Get<ScoreManager>("HUD").StartRoutine("Finished");
    w.Run(1);
    PressEscape(w);
    EXPECT_EQ(w.TimeScale(), 2.f);
    EXPECT_FALSE(PausePanel(w).ActiveSelf());
    w.Get<PauseMenu>("HUD").Pause();
    EXPECT_EQ(w.TimeScale(), 2.f);
    EXPECT_FALSE(PausePanel(w).ActiveSelf());
}

// The menu reads the race's state when asked to pause: the referee's raceEnding (set by the crash rules and the
// finish sequence) refuses it as the menu's own isFinished does.
TEST(PauseMenuTest, TheRaceEndingOrTheMenuFlagRefusesPausing) {
    struct Case {
        bool menuFinished, raceEnding, pauses;
    };
    for (Case c : {Case{false, false, true}, Case{false, true, false}, Case{true, false, false}}) {
        SCOPED_TRACE(testing::Message() << c.menuFinished << " " << c.raceEnding);
        RaceWorld w;
        w.Load("Race");
        w.engine.GetTime().SetTimeScale(2.f);
        w.Run(2);
        w.Get<PauseMenu>("HUD").isFinished = c.menuFinished;
        w.Get<ScoreManager>("HUD").raceEnding = c.raceEnding;
        PressEscape(w);
        EXPECT_EQ(w.TimeScale(), c.pauses ? 0.f : 2.f);
        EXPECT_EQ(PausePanel(w).ActiveSelf(), c.pauses);
    }
}

TEST(PauseMenuTest, RetryReloadsTheRaceAndExitGoesToTheGarageAtTheSavedSpeed) {
    {
        RaceWorld w;
        w.Load("Race");
        w.Run(2);
        w.Object("Car").GetTransform().SetPosition({0, 0, 300});
        w.Get<PauseMenu>("HUD").Pause();
        w.Get<PauseMenu>("HUD").Retry();
        EXPECT_EQ(w.TimeScale(), 2.f);
        w.Run(1);
        EXPECT_EQ(w.engine.Scenes().ActiveScene()->Name(), "Race");
        EXPECT_EQ(w.Object("Car").GetTransform().Position().z, 0.f) << "a fresh race";
        EXPECT_FALSE(PausePanel(w).ActiveSelf());
    }
    {
        RaceWorld w;
        SavedProgress::Set(SavedProgress::TimeScale, 1.25f);
        w.Load("Race");
        w.Run(2);
        w.Get<PauseMenu>("HUD").Pause();
        w.Get<PauseMenu>("HUD").Exit();
        EXPECT_EQ(w.TimeScale(), 0.f) << "paused until the garage is there";
        EXPECT_EQ(w.Object("HUD").FindChild("Pause/Loading")->GetComponent<engine::Text>()->text, "请稍等...");
        for (int i = 0; i < 20 && w.engine.Scenes().ActiveScene()->Name() != "Garage"; ++i) w.Run(1);
        EXPECT_EQ(w.engine.Scenes().ActiveScene()->Name(), "Garage");
        EXPECT_EQ(w.TimeScale(), 1.25f);
    }
}

// Leaving a frozen race (the pause panel or the finish panel up) keeps it frozen until the garage is there, so the
// race it leaves never runs on; a running race goes on at the saved speed. Exit pressed twice loads once.
TEST(PauseMenuTest, ExitFromAFrozenRaceKeepsItFrozenUntilTheGarageIsThere) {
    for (bool frozen : {true, false}) {
        SCOPED_TRACE(frozen ? "frozen" : "running");
        RaceWorld w;
        std::vector<std::string> loads;
        engine::Trace::SetSink([&](const nlohmann::ordered_json& line) {
            if (line["type"] == "scene" && line["op"] == "load") loads.push_back(line["name"]);
        });
        w.Load("Race");
        w.Run(2);
        loads.clear();
        w.engine.GetTime().SetTimeScale(frozen ? 0.f : 1.f);
        PauseMenu& menu = w.Get<PauseMenu>("HUD");
        menu.Exit();
        menu.Exit();
        EXPECT_EQ(w.TimeScale(), frozen ? 0.f : 2.f);
        const double at = w.GameTime();
        while (w.engine.Scenes().ActiveScene()->Name() != "Garage" && loads.size() < 5) {
            w.Run(1);
            if (w.engine.Scenes().ActiveScene()->Name() == "Race" && frozen) {
                EXPECT_EQ(w.GameTime(), at) << "the race stands still";
            }
        }
        engine::Trace::SetSink(nullptr);
        EXPECT_EQ(w.engine.Scenes().ActiveScene()->Name(), "Garage");
        EXPECT_EQ(w.TimeScale(), 2.f) << "the saved speed once the garage is there";
        EXPECT_EQ(loads, std::vector<std::string>{"Garage"});
    }
}

// The car's controller, added before the first frame (Realistic mode needs no speed list).
RacerController& AddController(RaceWorld& w) {
    SavedProgress::Set(SavedProgress::RealisticControl, SavedProgress::kYes);
    return *w.Object("Car").AddComponent<RacerController>();
}

// The saved limit, clamped to the slider's range, is the slider's value, its label rounded down and the car's limit.
TEST(PauseMenuTest, SteeringSliderTakesTheSavedLimitWithinItsRangeShowsItRoundedDownAndTheCarSteersWithIt) {
    struct Case {
        float saved;
        float used;
        const char* shown;
    };
    // The fixture's slider runs from 5 to 30.
    for (const Case& c : {Case{14.7f, 14.7f, "14"}, Case{45.f, 30.f, "30"}, Case{0.f, 5.f, "5"}}) {
        SCOPED_TRACE(c.saved);
        RaceWorld w;
        if (c.saved != 0.f) SavedProgress::Set(SavedProgress::MaxSteer, c.saved);
        w.Load("Race");
        RacerController& car = AddController(w);
        car.maxSteer = 99.f;
        w.Run(1);
        EXPECT_FLOAT_EQ(SteerSlider(w).Value(), c.used);
        EXPECT_EQ(SteerLabel(w), c.shown);
        EXPECT_FLOAT_EQ(car.maxSteer, c.used) << "the clamped value is what the car uses";
        EXPECT_FLOAT_EQ(SavedProgress::Get(SavedProgress::MaxSteer), c.saved) << "written back only when the slider moves";
        w.Run(30);
        EXPECT_FLOAT_EQ(SavedProgress::Get(SavedProgress::MaxSteer), c.saved);
    }
    {
        // A store without the entry gets none from the race start.
        RaceWorld w;
        w.Load("Race");
        AddController(w);
        w.Run(2);
        EXPECT_FALSE(w.engine.Prefs().HasKey("MaxSteer"));
    }
}

TEST(PauseMenuTest, MovingTheSliderSteersTheCarAndSavesTheLimit) {
    RaceWorld w;
    SavedProgress::Set(SavedProgress::MaxSteer, 14.f);
    w.Load("Race");
    RacerController& car = AddController(w);
    w.Run(1);
    SteerSlider(w).SetValue(21.9f);
    EXPECT_FLOAT_EQ(car.maxSteer, 21.9f);
    EXPECT_FLOAT_EQ(SavedProgress::Get(SavedProgress::MaxSteer), 21.9f);
    EXPECT_EQ(SteerLabel(w), "21");
}

TEST(PauseMenuTest, MovingTheSliderWithoutACarChangesNothing) {
    RaceWorld w;
    SavedProgress::Set(SavedProgress::MaxSteer, 14.f);
    w.Load("Race");
    w.Run(1);
    w.engine.Destroy(&w.Object("Car"));
    w.Run(1);
    SteerSlider(w).SetValue(22.5f);
    EXPECT_FLOAT_EQ(SavedProgress::Get(SavedProgress::MaxSteer), 14.f);
    EXPECT_EQ(SteerLabel(w), "14");
}

}  // namespace
