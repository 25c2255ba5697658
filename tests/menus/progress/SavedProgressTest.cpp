// The saved progress entries: composite names, what absent entries read as, the first-run values and the
// game speed fallback.
#include "menus/progress/SavedProgress.h"

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Preferences.h"

namespace {

class SavedProgressTest : public testing::Test {
protected:
    engine::Engine engine{engine::EngineOptions{VELORA_SOURCE_DIR "/assets", ""}};
};

TEST_F(SavedProgressTest, CompositeNamesAppendTheDecimalIndex) {
    EXPECT_EQ(SavedProgress::Car(0), "Car0");
    EXPECT_EQ(SavedProgress::HealthUpgrade(2), "HealthUpgrade2");
    EXPECT_EQ(SavedProgress::BestRecord(10), "BestRecord10");
    SavedProgress::Set(SavedProgress::SpeedUpgrade, 3, 4);
    EXPECT_EQ(engine::Engine::Get().Prefs().GetInt("SpeedUpgrade3"), 4);
}

TEST_F(SavedProgressTest, FreshStoreAfterFirstRunHasTheDefaults) {
    EXPECT_EQ(SavedProgress::Get(SavedProgress::TotalCoins), 0);
    EXPECT_FALSE(SavedProgress::IsYes(SavedProgress::Get(SavedProgress::Car, 0)));
    EXPECT_TRUE(SavedProgress::WriteFirstRunValues());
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
    SavedProgress::Set(SavedProgress::Car, 1, 1);
    EXPECT_FALSE(SavedProgress::IsYes(SavedProgress::Get(SavedProgress::Car, 1)));
    EXPECT_FLOAT_EQ(SavedProgress::GameTimeScale(), 2.f);
    SavedProgress::Set(SavedProgress::TimeScale, 1.5f);
    EXPECT_FLOAT_EQ(SavedProgress::GameTimeScale(), 1.5f);
}

}  // namespace
