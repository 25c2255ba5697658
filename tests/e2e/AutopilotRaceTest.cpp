// Whole races driven by the autopilot through the real binary: the summary line it prints, and the best
// distance and coin balance the race leaves in the preferences store of the data folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "VeloraRun.h"
#include "engine/Preferences.h"

using namespace e2e;

namespace {

struct Summary {
    int level = -1;
    std::string scene;
    int difficulty = -1;
    float distance = 0, best = 0, seconds = 0;
    int coins = -1;
    bool finished = false;
};

bool ReadSummary(const std::string& out, Summary& s) {
    static const std::regex line(
        R"(autopilot: level (-?\d+) \((\w+)\) difficulty (-?\d+) distance (\S+) best (\S+) coins (-?\d+) seconds (\S+)( unfinished)?)");
    std::smatch m;
    if (!std::regex_search(out, m, line)) return false;
    s.level = std::stoi(m[1]);
    s.scene = m[2];
    s.difficulty = std::stoi(m[3]);
    s.distance = std::stof(m[4]);
    s.best = std::stof(m[5]);
    s.coins = std::stoi(m[6]);
    s.seconds = std::stof(m[7]);
    s.finished = !m[8].matched;
    return true;
}

// prefs: flag and KEY=VALUE pairs ("--pref-int", "Difficulty=1").
RunResult Race(const TempDir& dir, const std::string& scene, std::vector<std::pair<std::string, std::string>> prefs) {
    std::vector<std::string> args{"--headless", "--scene", scene, "--autopilot", "--data-dir", dir.String(),
                                  "--seconds", "900"};
    for (auto& [flag, value] : prefs) {
        args.push_back(flag);
        args.push_back(value);
    }
    return RunVelora(args, dir);
}

// At difficulty 2 and 3 the races end on their own: rams cost health, and the hardest one has a clock.
TEST(AutopilotRaceTest, ARaceStoresItsDistanceAsTheFirstRecordAndKeepsTheCoins) {
    TempDir dir;
    RunResult run = Race(dir, "Level1", {{"--pref-int", "Difficulty=3"}, {"--pref-int", "TotalCoins=50"}});
    ASSERT_EQ(run.Code(), 0) << run.Describe();
    Summary s;
    ASSERT_TRUE(ReadSummary(run.out, s)) << run.out;
    EXPECT_TRUE(s.finished) << run.out;
    EXPECT_EQ(s.level, 0);
    EXPECT_EQ(s.scene, "Level1");
    EXPECT_EQ(s.difficulty, 3);
    EXPECT_GT(s.distance, 20.f) << "the car got going";
    EXPECT_EQ(s.best, s.distance) << "no record before: this race's distance is the record";
    EXPECT_GT(s.coins, 50) << "the autopilot wrecks traffic";
    EXPECT_EQ((s.coins - 50) % 30, 0) << "30 coins per wrecked car at difficulty 3";

    // What the race left in the store, read straight from its file.
    {
        engine::Preferences prefs(dir / "prefs.db");
        EXPECT_FLOAT_EQ(prefs.GetFloat("BestRecord0"), s.distance);
        EXPECT_EQ(prefs.GetInt("TotalCoins"), s.coins);
    }

    // A second race on the same data: the record only moves up, the coins only add up.
    RunResult again = Race(dir, "Level1", {{"--pref-int", "Difficulty=2"}});
    ASSERT_EQ(again.Code(), 0) << again.Describe();
    Summary t;
    ASSERT_TRUE(ReadSummary(again.out, t)) << again.out;
    EXPECT_TRUE(t.finished);
    EXPECT_EQ(t.best, std::max(s.distance, t.distance));
    EXPECT_GE(t.coins, s.coins);
    EXPECT_EQ((t.coins - s.coins) % 20, 0) << "20 coins per wrecked car at difficulty 2";
    engine::Preferences prefs(dir / "prefs.db");
    EXPECT_FLOAT_EQ(prefs.GetFloat("BestRecord0"), t.best);
    EXPECT_EQ(prefs.GetInt("TotalCoins"), t.coins);
}

TEST(AutopilotRaceTest, TheSecondLevelAtTheHardestDifficultyEndsByTheClockOrACrash) {
    TempDir dir;
    RunResult run = Race(dir, "Level2", {{"--pref-int", "Difficulty=3"}, {"--pref-int", "LevelID=1"}, {"--pref-float", "BestRecord1=100000.5"}});
    ASSERT_EQ(run.Code(), 0) << run.Describe();
    Summary s;
    ASSERT_TRUE(ReadSummary(run.out, s)) << run.out;
    EXPECT_TRUE(s.finished);
    EXPECT_EQ(s.level, 1);
    EXPECT_EQ(s.difficulty, 3);
    EXPECT_EQ(s.best, 100000.5f) << "a record this race did not beat stays";
    EXPECT_EQ((s.coins % 30), 0) << "30 coins per wrecked car at difficulty 3";
    engine::Preferences prefs(dir / "prefs.db");
    EXPECT_FLOAT_EQ(prefs.GetFloat("BestRecord1"), 100000.5f);
    EXPECT_FLOAT_EQ(prefs.GetFloat("BestRecord0"), 0.f);
}

}  // namespace
