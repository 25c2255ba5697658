// The saved progress entries: composite names, what absent entries read as, the first-run values and the
// game speed fallback.
#include "menus/progress/SavedProgress.h"

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Preferences.h"

namespace {

// Runs the static SavedProgress calls against the preferences of a live engine. Those calls take
// no engine argument, so the fixture builds one first, and a value set through SavedProgress can
// be read back from Engine::Get().Prefs(). Each test gets its own fixture and engine, but steps
// within a test share one store, so their order matters.
class SavedProgressTest : public testing::Test {
protected:
    engine::Engine engine{engine::EngineOptions{VELORA_SOURCE_DIR "/assets", ""}};
};

TEST_F(SavedProgressTest, CompositeNamesAppendTheDecimalIndex) {
    EXPECT_EQ(SavedProgress::Car(0), "Car0");
    EXPECT_EQ(SavedProgress::HealthUpgrade(2), "HealthUpgrade2");
    EXPECT_EQ(SavedProgress::BestRecord(10), "BestRecord10");
    // The index comes before the value: this writes 4 under "SpeedUpgrade3".
    SavedProgress::Set(SavedProgress::SpeedUpgrade, 3, 4);
    EXPECT_EQ(engine::Engine::Get().Prefs().GetInt("SpeedUpgrade3"), 4);
}

TEST_F(SavedProgressTest, FreshStoreAfterFirstRunHasTheDefaults) {
    // These reads must come before the first-run values are written, as they show that an absent
    // entry reads as 0 and as not owned.
    EXPECT_EQ(SavedProgress::Get(SavedProgress::TotalCoins), 0);
    EXPECT_FALSE(SavedProgress::IsYes(SavedProgress::Get(SavedProgress::Car, 0)));
    EXPECT_TRUE(SavedProgress::WriteFirstRunValues());
    // A second call reports false, so a caller can tell a first run from a later one.
    EXPECT_FALSE(SavedProgress::WriteFirstRunValues());
    EXPECT_TRUE(SavedProgress::IsYes(SavedProgress::Get(SavedProgress::Car, 0)));
    EXPECT_EQ(SavedProgress::Get(SavedProgress::Difficulty), 1);
    EXPECT_FLOAT_EQ(SavedProgress::Get(SavedProgress::MaxSteer), 14.f);
    EXPECT_TRUE(SavedProgress::IsYes(SavedProgress::Music));
    EXPECT_FLOAT_EQ(SavedProgress::Get(SavedProgress::MusicVolume), 1.f);
    EXPECT_FALSE(SavedProgress::IsYes(SavedProgress::RealisticControl));
    EXPECT_EQ(SavedProgress::Get(SavedProgress::TotalCoins), 0);
    // Deleting everything brings the first run back.
    engine::Engine::Get().Prefs().DeleteAll();
    EXPECT_TRUE(SavedProgress::WriteFirstRunValues());
}

TEST_F(SavedProgressTest, OnlyThreeMeansYesAndAbsentTimeScaleIsTwo) {
    // 1 is non-zero yet still not a yes, so a plain truth test on the stored number would give a
    // different answer.
    SavedProgress::Set(SavedProgress::Car, 1, 1);
    EXPECT_FALSE(SavedProgress::IsYes(SavedProgress::Get(SavedProgress::Car, 1)));
    EXPECT_FLOAT_EQ(SavedProgress::GameTimeScale(), 2.f);
    SavedProgress::Set(SavedProgress::TimeScale, 1.5f);
    EXPECT_FLOAT_EQ(SavedProgress::GameTimeScale(), 1.5f);
}

// The checked reads: a stored value used as an index, a range or an upgrade level is never used outside them.
TEST_F(SavedProgressTest, CheckedReadsKeepStoredValuesInTheirRangeAndSaySo) {
    // Out-of-range values are handled in two ways. An index falls back to 0, the first entry,
    // while a difficulty or level is clamped to the nearest end: 1000000 gives index 0, difficulty
    // 3 and level 4. A stored 3 is one past a list of 3 cars, so the index becomes 0, yet it is
    // still a valid difficulty and level.
    struct Case {
        const char* what;
        int stored;  // written to every entry read below
        int index, difficulty, level;
        bool warned;
    };
    // Lists of 3 cars, difficulties 0 … 3, upgrade levels 0 … 4.
    for (const Case& c : {Case{"in every range", 2, 2, 2, 2, false}, Case{"negative", -1, 0, 0, 0, true},
                          Case{"past every end", 1000000, 0, 3, 4, true}, Case{"past the list only", 3, 0, 3, 3, true}}) {
        SCOPED_TRACE(c.what);
        // A new capture for each row keeps one row's warnings from counting for the next.
        engine::LogCapture log;
        SavedProgress::Set(SavedProgress::CarID, c.stored);
        SavedProgress::Set(SavedProgress::Difficulty, c.stored);
        SavedProgress::Set(SavedProgress::HealthUpgrade, 1, c.stored);
        EXPECT_EQ(SavedProgress::ReadIndex(SavedProgress::CarID, 3, "Test"), c.index);
        EXPECT_EQ(SavedProgress::ReadDifficulty("Test"), c.difficulty);
        EXPECT_EQ(SavedProgress::ReadLevel(SavedProgress::HealthUpgrade, 1, 4, "Test"), c.level);
        EXPECT_EQ(!log.Lines().empty(), c.warned);
        if (c.stored == -1) {
            EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Test: \"CarID\" is -1"));
        }
        EXPECT_EQ(SavedProgress::Get(SavedProgress::CarID), c.stored) << "nothing is written back";
    }
}

TEST_F(SavedProgressTest, CoinSumsStopAtTheIntRange) {
    // 2147483000 + 10000 would be 2147493000, past the int maximum of 2147483647, so the sum stops
    // there. The capped total is both returned and stored.
    SavedProgress::Set(SavedProgress::TotalCoins, 2147483000);
    EXPECT_EQ(SavedProgress::AddCoins(10000), 2147483647);
    EXPECT_EQ(SavedProgress::Get(SavedProgress::TotalCoins), 2147483647);
    SavedProgress::Set(SavedProgress::TotalCoins, 5);
    EXPECT_EQ(SavedProgress::AddCoins(1000), 1005);
}

}  // namespace
