// The level and difficulty menus of the shipped garage: the record labels, the chosen level and difficulty, the
// realistic-control option saved at the end of the frame, one level load per choice, and the loading screen
// that hides the advertisements.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/UI/Toggle.h"
#include "menus/GameMode.h"
#include "menus/GarageTestSupport.h"

using garagetest::GarageWorld;
namespace path = garagetest::path;

namespace {

void ToLevelMenu(GarageWorld& w) {
    w.Load("Garage");
    ASSERT_TRUE(w.Click(path::kSelect));
    ASSERT_TRUE(w.Shown(path::kLevelMenu));
}

TEST(LevelSelectTest, EachLevelShowsItsRecordAndNeverDrivenShowsZero) {
    GarageWorld w;
    w.Prefs().SetFloat("BestRecord0", 163.9f);
    ToLevelMenu(w);
    EXPECT_EQ(w.Label(path::kLevelMenu + "/Level1/Record"), "记录 : 163.9 公里");
    EXPECT_EQ(w.Label(path::kLevelMenu + "/Level2/Record"), "记录 : 0 公里");
}

TEST(LevelSelectTest, ALevelIsStoredAndTheDifficultyComesThenTheLevelLoadsOnce) {
    struct Case {
        const char* what;
        const char* card;  // clicked on the level menu; null: the stored LevelID stays as set
        int stored;        // -1: absent
        const char* scene;
    };
    for (const Case& c : {Case{"the second card", "Level2", -1, "Level2"}, Case{"the first card", "Level1", 1, "Level1"},
                          Case{"no level ever chosen", nullptr, -1, "Level1"},
                          Case{"a stored level outside the list", nullptr, 7, "Level1"}}) {
        SCOPED_TRACE(c.what);
        GarageWorld w;
        if (c.stored >= 0) w.Prefs().SetInt("LevelID", c.stored);
        ToLevelMenu(w);
        if (c.card) {
            ASSERT_TRUE(w.Click(path::kLevelMenu + "/" + c.card));
            EXPECT_EQ(w.Prefs().GetInt("LevelID"), std::string(c.card) == "Level2" ? 1 : 0);
            EXPECT_FALSE(w.Shown(path::kLevelMenu));
            EXPECT_TRUE(w.Shown(path::kDifficultyMenu));
        } else {
            w.Menu().SetFalse(path::kLevelMenu);
            w.Menu().SetTrue(path::kDifficultyMenu);
            w.Run(1);
        }
        // Pressed twice before the level is there: one load.
        GameMode& mode = *w.Object("Canvas").GetComponent<GameMode>();
        mode.SelectDifficulty(2);
        mode.SelectDifficulty(3);
        EXPECT_EQ(w.Prefs().GetInt("Difficulty"), 2) << "written at once; the second press is refused";
        EXPECT_TRUE(w.Shown(path::kLoading));
        w.RunUntilScene(c.scene);
        EXPECT_EQ(w.ActiveScene(), c.scene);
        EXPECT_EQ(std::count(w.loads.begin(), w.loads.end(), std::string(c.scene)), 1);
        EXPECT_EQ(w.log.Contains(engine::LogLevel::Warning, "\"LevelID\" is 7"), c.stored == 7);
    }
}

TEST(LevelSelectTest, ADifficultyButtonStoresItsDifficulty) {
    for (int difficulty = 0; difficulty <= 3; ++difficulty) {
        SCOPED_TRACE(difficulty);
        GarageWorld w;
        ToLevelMenu(w);
        ASSERT_TRUE(w.Click(path::kLevelMenu + "/Level1"));
        ASSERT_TRUE(w.Click(path::kDifficultyMenu + "/Difficulty" + std::to_string(difficulty)));
        EXPECT_EQ(w.Prefs().GetInt("Difficulty"), difficulty);
        w.RunUntilScene("Level1");
        EXPECT_EQ(w.ActiveScene(), "Level1");
    }
}

TEST(LevelSelectTest, TheRealisticControlToggleShowsTheStoredOptionAndSavesAtTheFrameEnd) {
    const std::string toggle = path::kDifficultyMenu + "/RealisticToggle";
    for (int stored : {0, 3}) {
        SCOPED_TRACE(stored);
        GarageWorld w;
        w.Prefs().SetInt("RealisticControl", stored);
        ToLevelMenu(w);
        ASSERT_TRUE(w.Click(path::kLevelMenu + "/Level1"));
        engine::Toggle& t = *w.Object(toggle).GetComponent<engine::Toggle>();
        EXPECT_EQ(t.IsOn(), stored == 3);
        EXPECT_EQ(w.Prefs().GetInt("RealisticControl"), stored) << "showing it writes nothing";
        // The change is written at the end of the frame it happens in.
        t.SetIsOn(stored != 3);
        EXPECT_EQ(w.Prefs().GetInt("RealisticControl"), stored);
        w.Run(1);
        EXPECT_EQ(w.Prefs().GetInt("RealisticControl"), stored == 3 ? 0 : 3);
        ASSERT_TRUE(w.Click(toggle));
        EXPECT_EQ(w.Prefs().GetInt("RealisticControl"), stored) << "clicked back";
    }
}

TEST(LevelSelectTest, TheBackButtonsReturnToTheMenuBefore) {
    GarageWorld w;
    ToLevelMenu(w);
    ASSERT_TRUE(w.Click(path::kLevelMenu + "/Level2"));
    ASSERT_TRUE(w.Click(path::kDifficultyMenu + "/BackButton"));
    EXPECT_TRUE(w.Shown(path::kLevelMenu));
    EXPECT_FALSE(w.Shown(path::kDifficultyMenu));
    ASSERT_TRUE(w.Click(path::kLevelMenu + "/BackButton"));
    EXPECT_TRUE(w.Shown(path::kCarMenu));
    EXPECT_FALSE(w.Shown(path::kLevelMenu));
}

// The garage hides the banner and the native advertisement when it starts; the loading screen does so again
// unless the platform's switch is on (the Android bridge's switch is off without a host that says otherwise).
TEST(LoadingSceneTest, TheGarageAndTheLoadingScreenHideTheAdvertisements) {
    GarageWorld w({.root = true});
    w.hostCalls.clear();
    ToLevelMenu(w);
    EXPECT_EQ(std::count(w.hostCalls.begin(), w.hostCalls.end(), "HideBannerAd"), 1);
    EXPECT_EQ(std::count(w.hostCalls.begin(), w.hostCalls.end(), "HideNativeAd"), 1);
    ASSERT_TRUE(w.Click(path::kLevelMenu + "/Level1"));
    ASSERT_TRUE(w.Click(path::kDifficultyMenu + "/Difficulty1"));
    w.Run(1);
    EXPECT_EQ(std::count(w.hostCalls.begin(), w.hostCalls.end(), "HideBannerAd"), 2);
    EXPECT_EQ(std::count(w.hostCalls.begin(), w.hostCalls.end(), "HideNativeAd"), 2);
}

}  // namespace
