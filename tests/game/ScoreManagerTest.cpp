// The race HUD on a small fixture scene: the live distance, the panels by difficulty, the race clock of the
// hardest difficulty, the finish sequence with its times and time scales, and the level's best distance.
#include "game/ScoreManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "RaceTestSupport.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/UI/Text.h"
#include "game/RaceRandom.h"
#include "menus/progress/SavedProgress.h"

using racetest::RaceWorld;

namespace {

// One race scene per world; a test that needs several races makes one world after the other.
class ScoreManagerTest : public testing::Test {
protected:
    void Start(int difficulty, std::function<void()> beforeLoad = {}) {
        world.emplace();
        if (beforeLoad) beforeLoad();
        SavedProgress::Set(SavedProgress::Difficulty, difficulty);
        world->Load("Race");
        world->engine.GetTime().SetTimeScale(2.f);  // the car sets the race speed
        world->Run(1);
    }
    ScoreManager& Score() { return world->Get<ScoreManager>("HUD"); }
    engine::SceneObject& Child(const std::string& path) { return *world->Object("HUD").FindChild(path); }
    std::string Label(const std::string& path) { return Child(path).GetComponent<engine::Text>()->text; }

    std::optional<RaceWorld> world;
};

TEST_F(ScoreManagerTest, DistanceIsTheCarsZInTenthsAndFreezesWhenTheCarIsGone) {
    Start(1);
    engine::SceneObject& car = world->Object("Car");
    struct Case {
        float z;
        const char* shown;
    };
    for (const Case& c : {Case{1234.9f, "123.4"}, Case{500.f, "50"}, Case{0.4f, "0"}, Case{-0.5f, "-0.1"},
                          Case{-25.f, "-2.5"}}) {
        car.GetTransform().SetPosition({3.f, 1.f, c.z});
        world->Run(1);
        EXPECT_EQ(Label("Distance"), c.shown) << c.z;
    }
    car.GetTransform().SetPosition({0, 0, 777.f});
    world->Run(1);
    world->engine.Destroy(&car);
    world->Run(2);
    EXPECT_EQ(Label("Distance"), "77.7");
    EXPECT_FLOAT_EQ(Score().current, 77.7f);
}

TEST_F(ScoreManagerTest, PanelsFollowTheDifficulty) {
    struct Case {
        int stored, used;
        bool timeLimit, health;
    };
    // A stored value outside 0 … 3 is clamped into it, with a warning.
    for (const Case& c : {Case{0, 0, false, false}, Case{1, 1, false, false}, Case{2, 2, false, true}, Case{3, 3, true, true},
                          Case{7, 3, true, true}, Case{-1, 0, false, false}, Case{2147483647, 3, true, true}}) {
        SCOPED_TRACE(c.stored);
        RaceWorld w;
        engine::LogCapture log;
        SavedProgress::Set(SavedProgress::Difficulty, c.stored);
        w.Load("Race");
        w.Run(1);
        auto& hud = w.Object("HUD");
        EXPECT_EQ(hud.FindChild("TimeLimit")->ActiveSelf(), c.timeLimit);
        EXPECT_EQ(hud.FindChild("HealthPanel")->ActiveSelf(), c.health);
        EXPECT_EQ(w.Get<ScoreManager>("HUD").difficulty, c.used);
        EXPECT_EQ(log.Contains(engine::LogLevel::Warning, "\"Difficulty\" is " + std::to_string(c.stored)), c.stored != c.used);
    }
}

TEST_F(ScoreManagerTest, TheClockRunsOnlyAtDifficultyThreeAndNeverShowsBelowZero) {
    for (int difficulty : {0, 1, 2}) {
        RaceWorld w;
        SavedProgress::Set(SavedProgress::Difficulty, difficulty);
        w.Load("Race");
        w.RunSeconds(40);
        EXPECT_EQ(w.Get<ScoreManager>("HUD").timeSeccond, 30) << difficulty;
        EXPECT_FALSE(w.Get<ScoreManager>("HUD").raceEnding) << difficulty;
    }

    Start(3);
    ScoreManager& score = Score();
    score.timeSeccond = 3;
    // One tick per second of game time: half a second of real time at game speed 2.
    world->RunSeconds(0.5);
    EXPECT_EQ(score.timeSeccond, 2);
    EXPECT_EQ(Label("TimeLimit/Time"), "2");
    // A wrecked traffic car adds the award; AddTime adds it or half of it.
    score.timeSeccond += score.awardedTime;
    EXPECT_EQ(score.timeSeccond, 12);
    score.AddTime(true);
    EXPECT_EQ(score.timeSeccond, 17);
    score.awardedTime = 7;
    score.AddTime(true);
    score.AddTime(false);
    EXPECT_EQ(score.timeSeccond, 27);
    score.timeSeccond = 1;
    EXPECT_FALSE(world->Get<ScoreManager>("HUD").raceEnding);
    world->RunSeconds(0.5);
    EXPECT_EQ(score.timeSeccond, 0);
    EXPECT_EQ(Label("TimeLimit/Time"), "0");
    EXPECT_TRUE(world->Get<ScoreManager>("HUD").raceEnding) << "time-out starts the finish";
    world->RunSeconds(1.0);
    EXPECT_LT(score.timeSeccond, 0);
    EXPECT_EQ(Label("TimeLimit/Time"), "0");

    // The ticks after time-out start the finish again and again; the game still ends frozen on the finish panel,
    // and stays so.
    std::vector<std::string> writes;
    world->engine.Prefs().SetObserver([&](const engine::Preferences::Change& ch) {
        if (ch.key.rfind("BestRecord", 0) == 0) writes.emplace_back(ch.key);
    });
    world->RunSeconds(10);
    EXPECT_EQ(world->TimeScale(), 0.f);
    EXPECT_TRUE(Child("Finish").ActiveSelf());
    const double frozenAt = world->GameTime();
    world->RunSeconds(10);
    EXPECT_EQ(world->GameTime(), frozenAt);
    EXPECT_EQ(writes, std::vector<std::string>{"BestRecord0"}) << "the record is stored once";
}

// The game time at which the time scale first reads the value, checked once per frame.
std::optional<double> WhenTimeScale(RaceWorld& w, float value, double maxSeconds) {
    for (int i = 0; i < int(maxSeconds * 60); ++i) {
        w.Run(1);
        if (w.TimeScale() == value) return w.GameTime();
    }
    return std::nullopt;
}

TEST_F(ScoreManagerTest, FinishSlowsThenFreezesAndShowsThePanel) {
    Start(1, [] { SavedProgress::Set(SavedProgress::TotalCoins, 420); });
    world->Object("Car").GetTransform().SetPosition({0, 0, 1500.f});
    world->Run(1);
    engine::LogCapture log;
    const double started = world->GameTime();
    Score().StartRoutine("Finished");
    EXPECT_TRUE(world->Get<ScoreManager>("HUD").raceEnding) << "pausing is refused at once";

    auto slow = WhenTimeScale(*world, 1.f, 5);
    ASSERT_TRUE(slow);
    EXPECT_NEAR(*slow - started, 3.0, 2.0 / 60);
    EXPECT_FALSE(Child("Finish").ActiveSelf());
    auto frozen = WhenTimeScale(*world, 0.f, 5);
    ASSERT_TRUE(frozen);
    EXPECT_NEAR(*frozen - started, 6.0, 2.0 / 60);
    EXPECT_TRUE(Child("Finish").ActiveSelf());
    EXPECT_EQ(Label("Finish/Current"), "150");
    EXPECT_EQ(Label("Finish/Best"), "150");
    EXPECT_EQ(Label("Finish/Coins"), "420");
    EXPECT_FLOAT_EQ(SavedProgress::Get(SavedProgress::BestRecord, 0), 150.f);

    // Frozen: nothing moves any more.
    const double at = world->GameTime();
    world->RunSeconds(2);
    EXPECT_EQ(world->GameTime(), at);
    EXPECT_EQ(world->TimeScale(), 0.f);

    int lines = 0;
    for (auto& line : log.Lines())
        if (line.text == "LumoVideo" || line.text == "Admob") ++lines;
    EXPECT_EQ(lines, 1);
}

TEST_F(ScoreManagerTest, RepeatedFinishesWriteOneAdLineAndEndTheSame) {
    // Over many seeds the draw picks "LumoVideo" about one time in five, else "Admob"; never both, never twice.
    int lumo = 0, admob = 0;
    for (std::uint32_t seed = 0; seed < 60; ++seed) {
        RaceWorld w;
        RaceRandom::Seed(seed);
        SavedProgress::Set(SavedProgress::Difficulty, 1);
        w.Load("Race");
        w.Run(1);
        engine::LogCapture log;
        auto& score = w.Get<ScoreManager>("HUD");
        score.StartRoutine("Finished");
        w.Run(30);
        score.StartRoutine("Finished");
        w.RunSeconds(8);
        int l = 0, a = 0;
        for (auto& line : log.Lines()) {
            l += line.text == "LumoVideo";
            a += line.text == "Admob";
        }
        ASSERT_EQ(l + a, 1) << "seed " << seed;
        EXPECT_EQ(score.GameOver, 1);
        EXPECT_EQ(score.flag + score.flag2, 1);
        EXPECT_EQ(score.flag, l);
        EXPECT_EQ(w.TimeScale(), 0.f);
        lumo += l;
        admob += a;
    }
    EXPECT_GE(lumo, 4);
    EXPECT_LE(lumo, 24);
    EXPECT_GT(admob, lumo);
}

TEST_F(ScoreManagerTest, RecordsOfTheChosenLevel) {
    struct Case {
        const char* name;
        float stored;  // 0: no record
        float current;
        bool written;
        const char* shownCurrent;
        const char* shownBest;
    };
    for (const Case& c : {Case{"first record", 0.f, 12.3f, true, "12.3", "12.3"},
                          Case{"first record behind the start", 0.f, -0.5f, true, "-0.5", "-0.5"},
                          Case{"better", 10.f, 12.f, true, "12", "12"},
                          Case{"tie", 12.3f, 12.3f, true, "12.3", "12.3"},
                          Case{"worse", 20.f, 12.f, false, "12", "20"},
                          Case{"worse than a negative record", -0.5f, -2.f, false, "-2", "-0.5"}}) {
        SCOPED_TRACE(c.name);
        RaceWorld w;
        SavedProgress::Set(SavedProgress::LevelID, 1);
        SavedProgress::Set(SavedProgress::BestRecord, 0, 99.f);  // another level's record is not looked at
        if (c.stored != 0.f) SavedProgress::Set(SavedProgress::BestRecord, 1, c.stored);
        w.Load("Race");
        w.Run(1);
        std::vector<std::string> writes;
        w.engine.Prefs().SetObserver([&](const engine::Preferences::Change& ch) { writes.emplace_back(ch.key); });
        auto& score = w.Get<ScoreManager>("HUD");
        score.current = c.current;
        score.ManageRecords();
        engine::SceneObject& hud = w.Object("HUD");
        EXPECT_EQ(hud.FindChild("Finish/Current")->GetComponent<engine::Text>()->text, c.shownCurrent);
        EXPECT_EQ(hud.FindChild("Finish/Best")->GetComponent<engine::Text>()->text, c.shownBest);
        EXPECT_EQ(writes, c.written ? std::vector<std::string>{"BestRecord1"} : std::vector<std::string>{});
        EXPECT_FLOAT_EQ(SavedProgress::Get(SavedProgress::BestRecord, 1), c.written ? c.current : c.stored);
        EXPECT_FLOAT_EQ(SavedProgress::Get(SavedProgress::BestRecord, 0), 99.f);
    }
}

// A stored "LevelID" outside the level list (levelCount 2 in the fixture) keeps the record of level 0, with a
// warning naming the key and the value; no record of a level that does not exist is written.
TEST_F(ScoreManagerTest, ALevelOutsideTheListKeepsTheFirstLevelsRecord) {
    for (int stored : {-1, 2, 1000000}) {
        SCOPED_TRACE(stored);
        RaceWorld w;
        engine::LogCapture log;
        SavedProgress::Set(SavedProgress::LevelID, stored);
        w.Load("Race");
        w.Run(1);
        std::vector<std::string> writes;
        w.engine.Prefs().SetObserver([&](const engine::Preferences::Change& ch) { writes.emplace_back(ch.key); });
        auto& score = w.Get<ScoreManager>("HUD");
        score.current = 42.f;
        score.ManageRecords();
        EXPECT_EQ(writes, std::vector<std::string>{"BestRecord0"});
        EXPECT_EQ(score.Level(), 0);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "\"LevelID\" is " + std::to_string(stored)));
    }
}

}  // namespace
