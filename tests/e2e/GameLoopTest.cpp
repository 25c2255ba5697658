// The whole game loop through the real binary, from an empty data folder, as scripts/garage-loop.jsonl plays it:
// the garage (coins from the debug key, a car bought, an upgrade bought, the car chosen), the level and the
// difficulty, the autopilot's race to its finish, Exit on the finish panel back to the garage; then what prefs.db
// holds, and a second run that starts from it.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "VeloraRun.h"
#include "engine/Preferences.h"

using namespace e2e;

namespace {

struct Summary {
    int level = -1;
    std::string scene;
    int difficulty = -1;
    float distance = 0, best = 0;
    int coins = -1;
    bool finished = false;
};

std::vector<Summary> ReadSummaries(const std::string& out) {
    static const std::regex line(
        R"(autopilot: level (-?\d+) \((\w+)\) difficulty (-?\d+) distance (\S+) best (\S+) coins (-?\d+) seconds (\S+)( unfinished)?)");
    std::vector<Summary> all;
    for (auto it = std::sregex_iterator(out.begin(), out.end(), line); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        all.push_back({std::stoi(m[1]), m[2], std::stoi(m[3]), std::stof(m[4]), std::stof(m[5]), std::stoi(m[6]), !m[8].matched});
    }
    return all;
}

// The prefs trace lines of a run: key → the values written, in order.
std::vector<std::pair<std::string, json>> PrefWrites(const fs::path& trace) {
    std::vector<std::pair<std::string, json>> writes;
    for (const json& l : ReadTrace(trace))
        if (l["type"] == "prefs" && l["op"] == "set") writes.emplace_back(l["key"].get<std::string>(), l["value"]);
    return writes;
}

std::vector<std::string> Scenes(const fs::path& trace) {
    std::vector<std::string> loaded;
    for (const json& l : ReadTrace(trace))
        if (l["type"] == "scene" && l["op"] == "loaded") loaded.push_back(l["name"]);
    return loaded;
}

TEST(GameLoopTest, GarageToRaceAndBackKeepsEverythingForTheNextRun) {
    TempDir dir;
    const fs::path data = dir / "data";
    // The loop that scripts/play runs without a display: the debug key's coins, the second car bought and its
    // first health level, the car chosen, the second level at the hardest difficulty; the race is the autopilot's,
    // and the script goes on once the finish panel is up: Exit, and the garage again.
    const std::string script = VELORA_SOURCE_DIR "/scripts/garage-loop.jsonl";
    RunResult run = RunVelora({"--headless", "--data-dir", data.string(), "--scene", "Garage", "--debug-keys", "--autopilot",
                               "--script", script, "--trace", (dir / "loop.trace").string(),
                               "--seconds", "900"},
                              dir);
    ASSERT_EQ(run.Code(), 0) << run.Describe();
    EXPECT_EQ(Scenes(dir / "loop.trace"), (std::vector<std::string>{"Garage", "Level2", "Garage"}));
    const std::vector<Summary> races = ReadSummaries(run.out);
    ASSERT_EQ(races.size(), 1u) << run.out;
    const Summary& race = races[0];
    EXPECT_TRUE(race.finished);
    EXPECT_EQ(race.level, 1);
    EXPECT_EQ(race.scene, "Level2");
    EXPECT_EQ(race.difficulty, 3);
    EXPECT_GT(race.distance, 20.f);
    EXPECT_EQ(race.best, race.distance) << "the level's first record";
    // 10000 from the key, 8000 for the second car, 500 for its first health level, 30 per wrecked car.
    EXPECT_GE(race.coins, 1500);
    EXPECT_EQ((race.coins - 1500) % 30, 0);
    EXPECT_EQ(run.err.find("[error]"), std::string::npos) << run.err;

    // What the loop left in the store, straight from its file.
    int coins = 0;
    {
        engine::Preferences prefs(data / "prefs.db");
        coins = prefs.GetInt("TotalCoins");
        EXPECT_EQ(coins, race.coins);
        EXPECT_FLOAT_EQ(prefs.GetFloat("BestRecord1"), race.distance);
        EXPECT_FALSE(prefs.HasKey("BestRecord0"));
        EXPECT_EQ(prefs.GetInt("Car1"), 3);
        EXPECT_EQ(prefs.GetInt("CarID"), 1);
        EXPECT_EQ(prefs.GetInt("HealthUpgrade1"), 1);
        EXPECT_EQ(prefs.GetInt("LevelID"), 1);
        EXPECT_EQ(prefs.GetInt("Difficulty"), 3);
        EXPECT_EQ(prefs.GetInt("FirstRun"), 3);
        EXPECT_FLOAT_EQ(prefs.GetFloat("MaxSteer"), 14.f) << "the race start writes no steering limit back";
    }

    // A second run starts from it: no first-run values again, and the next health level of the chosen car is
    // paid from the coins kept (its price, 1000, after the first level).
    WriteFile(dir / "again.jsonl",
              "{\"at\": 0.5, \"click\": \"Canvas/CarMenu/UpgradePanel/HealthRow/Buy\"}\n"
              "{\"at\": 1.0, \"quit\": true}\n");
    RunResult again = RunVelora({"--headless", "--data-dir", data.string(), "--scene", "Garage", "--script",
                                 (dir / "again.jsonl").string(), "--trace", (dir / "again.trace").string()},
                                dir);
    ASSERT_EQ(again.Code(), 0) << again.Describe();
    const auto writes = PrefWrites(dir / "again.trace");
    const std::vector<std::pair<std::string, json>> expected{{"TotalCoins", coins - 1000}, {"HealthUpgrade1", 2}};
    EXPECT_EQ(json(writes).dump(), json(expected).dump()) << "nothing but the purchase: the size and the first run are kept";
}

}  // namespace
