// The garage on the shipped scene: the first-run values and the screen size it captures (and the camera aspect
// from them), buying cars and upgrades with too few, exactly enough and plenty of coins, the fully upgraded
// label, browsing, the locked car, free coins for a rewarded video and the debug keys.
#include "menus/MainMenu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/AudioSource.h"
#include "engine/Render/Camera.h"
#include "engine/UI/Slider.h"
#include "frame/Events/RewardedVideoAdEventArgs.h"
#include "framework/EventComponent.h"
#include "framework/ReferencePool.h"
#include "menus/GarageTestSupport.h"
#include "menus/progress/SavedProgress.h"

using garagetest::GarageWorld;
namespace path = garagetest::path;

namespace {

float SliderValue(GarageWorld& w, const std::string& upgrade) {
    return w.Object(path::Row(upgrade) + "/Bar").GetComponent<engine::Slider>()->Value();
}

TEST(GarageTest, FirstStartWritesTheFirstRunValuesAndCapturesTheScreenSize) {
    struct Case {
        const char* what;
        float storedWidth, storedHeight;  // 0: never captured
        int screenWidth, screenHeight;    // before the garage forces 1280 × 720
        float width, height;              // captured afterwards
    };
    for (const Case& c : {Case{"a fresh store captures the device's screen", 0, 0, 2400, 1080, 2400, 1080},
                          Case{"a captured size is kept", 1920, 1080, 1280, 720, 1920, 1080},
                          Case{"half a size is captured again", 1600, 0, 2340, 1080, 2340, 1080}}) {
        SCOPED_TRACE(c.what);
        GarageWorld w;
        if (c.storedWidth != 0) w.Prefs().SetFloat("NativeWidth", c.storedWidth);
        if (c.storedHeight != 0) w.Prefs().SetFloat("NativeHeight", c.storedHeight);
        w.engine.GetScreen().SetResolution(c.screenWidth, c.screenHeight, false);
        w.Load("Garage");
        EXPECT_FLOAT_EQ(w.Prefs().GetFloat("NativeWidth"), c.width);
        EXPECT_FLOAT_EQ(w.Prefs().GetFloat("NativeHeight"), c.height);
        EXPECT_EQ(w.engine.GetScreen().Width(), 1280);
        EXPECT_EQ(w.engine.GetScreen().Height(), 720);
        EXPECT_TRUE(w.engine.GetScreen().FullScreen());
        ASSERT_NE(engine::Camera::Main(), nullptr);
        EXPECT_FLOAT_EQ(engine::Camera::Main()->Aspect(), c.width / c.height) << "the device's proportions, not 16:9";
    }
    // What a fresh player sees.
    GarageWorld w;
    w.Load("Garage");
    for (auto [key, value] : std::vector<std::pair<const char*, int>>{{"Car0", 3}, {"FirstRun", 3}, {"Difficulty", 1}, {"Aspect", 0}, {"Music", 3}})
        EXPECT_EQ(w.Prefs().GetInt(key), value) << key;
    for (auto [key, value] : std::vector<std::pair<const char*, float>>{{"MaxSteer", 14.f}, {"MusicVolume", 1.f}, {"TimeScale", 2.f}})
        EXPECT_FLOAT_EQ(w.Prefs().GetFloat(key), value) << key;
    EXPECT_EQ(w.Label(path::kCoins), "0");
    EXPECT_FALSE(w.Shown(path::kLock)) << "car 0 is owned";
    EXPECT_EQ(w.Label(path::Row("Health") + "/Price"), std::to_string(w.Menu().healthPrice[0]) + " $");
    ASSERT_NE(w.Menu().ShowCar(), nullptr);
    EXPECT_EQ(w.Menu().ShowCar()->Tag(), "Player");
    EXPECT_EQ(w.Menu().ShowCar()->GetTransform().Position(), w.Menu().spawnPoint->GetTransform().Position());
    EXPECT_EQ(w.engine.GetTime().TimeScale(), 2.f) << "the show car's controller sets the game speed";

    // A later start leaves what the player has changed.
    GarageWorld again;
    again.Prefs().SetInt("FirstRun", 3);
    again.Prefs().SetInt("Difficulty", 2);
    again.Prefs().SetInt("Music", 0);
    again.Load("Garage");
    EXPECT_EQ(again.Prefs().GetInt("Difficulty"), 2);
    EXPECT_EQ(again.Prefs().GetInt("Music"), 0);
    EXPECT_FALSE(again.Prefs().HasKey("Car0"));
}

TEST(GarageTest, PurchasesPayOnlyWithCoinsEnoughAndOpenTheShopOfferOtherwise) {
    struct Case {
        const char* what;
        bool car;       // the second car, else the first car's health upgrade
        int extra;      // coins beyond the price
    };
    for (const Case& c : {Case{"car, one coin short", true, -1}, Case{"car, exactly enough", true, 0},
                          Case{"car, plenty", true, 5000}, Case{"upgrade, one coin short", false, -1},
                          Case{"upgrade, exactly enough", false, 0}, Case{"upgrade, plenty", false, 5000}}) {
        SCOPED_TRACE(c.what);
        GarageWorld w;
        w.Load("Garage");
        const int price = c.car ? w.Menu().carPrices[1] : w.Menu().healthPrice[0];
        w.Prefs().SetInt("TotalCoins", price + c.extra);
        if (c.car) {
            ASSERT_TRUE(w.Click(path::kNext));
            EXPECT_EQ(w.Label(path::kCarPrice), std::to_string(price) + " $");
            ASSERT_TRUE(w.Click(path::kBuy));
        } else {
            ASSERT_TRUE(w.Click(path::Row("Health") + "/Buy"));
        }
        const bool paid = c.extra >= 0;
        EXPECT_EQ(w.Coins(), paid ? c.extra : price + c.extra);
        EXPECT_EQ(w.Shown(path::kShopOffer), !paid);
        if (c.car) {
            EXPECT_EQ(w.Prefs().GetInt("Car1"), paid ? 3 : 0);
            EXPECT_EQ(w.Shown(path::kLock), !paid);
        } else {
            EXPECT_EQ(w.Prefs().GetInt("HealthUpgrade0"), paid ? 1 : 0);
            EXPECT_FLOAT_EQ(SliderValue(w, "Health"), paid ? 1.f : 0.f) << "the bar fills";
            EXPECT_EQ(w.Label(path::Row("Health") + "/Price"), std::to_string(w.Menu().healthPrice[paid ? 1 : 0]) + " $");
            EXPECT_EQ(w.Object("Canvas").GetComponent<engine::AudioSource>()->IsPlaying(), paid) << "the purchase sound";
        }
        // The coin label shows the balance after a purchase; the shop offer closes again.
        if (paid) {
            EXPECT_EQ(w.Label(path::kCoins), std::to_string(c.extra));
        } else {
            ASSERT_TRUE(w.Click(path::kShopOffer + "/CloseButton"));
            EXPECT_FALSE(w.Shown(path::kShopOffer));
        }
    }
}

TEST(GarageTest, AFullyUpgradedCarShowsDoneAndRefusesFurtherPresses) {
    for (const char* upgrade : {"Health", "Speed", "Boost"}) {
        SCOPED_TRACE(upgrade);
        GarageWorld w;
        w.Load("Garage");
        const std::vector<int>& prices = std::string(upgrade) == "Health" ? w.Menu().healthPrice
                                         : std::string(upgrade) == "Speed" ? w.Menu().speedPrice
                                                                           : w.Menu().boostPrice;
        const int levels = int(prices.size());
        const std::string entry = std::string(upgrade) + "Upgrade0";
        // The last level is bought in this garage visit: the label turns to "完成" at once.
        w.Prefs().SetInt(entry, levels - 1);
        w.Prefs().SetInt("TotalCoins", 100000);
        ASSERT_TRUE(w.Click(path::Row(upgrade) + "/Buy"));
        EXPECT_EQ(w.Prefs().GetInt(entry), levels);
        EXPECT_EQ(w.Label(path::Row(upgrade) + "/Price"), "完成");
        EXPECT_FLOAT_EQ(SliderValue(w, upgrade), float(levels)) << "a full bar";
        const int coins = w.Coins();
        EXPECT_EQ(coins, 100000 - prices.back());
        ASSERT_TRUE(w.Click(path::Row(upgrade) + "/Buy"));
        EXPECT_EQ(w.Coins(), coins) << "nothing more to buy, whatever the coins";
        EXPECT_EQ(w.Prefs().GetInt(entry), levels);
        EXPECT_FALSE(w.Shown(path::kShopOffer));
    }
    // A fully upgraded car shows "完成" when the garage starts.
    GarageWorld w;
    w.Prefs().SetInt("SpeedUpgrade0", 5);
    w.Load("Garage");
    EXPECT_EQ(w.Label(path::Row("Speed") + "/Price"), "完成");
}

TEST(GarageTest, BrowsingStopsAtBothEndsAndStillWritesTheCarAndALockedCarCannotBeChosen) {
    GarageWorld w;
    w.Load("Garage");
    const int cars = int(w.Menu().carList.size());
    ASSERT_GE(cars, 3);
    ASSERT_TRUE(w.Click(path::kPrev));
    EXPECT_TRUE(w.Prefs().HasKey("CarID")) << "written though it stayed on the first car";
    EXPECT_EQ(w.Prefs().GetInt("CarID"), 0);
    for (int i = 0; i < cars + 2; ++i) ASSERT_TRUE(w.Click(path::kNext));
    EXPECT_EQ(w.Menu().carID, cars - 1);
    EXPECT_EQ(w.Prefs().GetInt("CarID"), cars - 1);
    EXPECT_EQ(w.Label(path::kCarPrice), std::to_string(w.Menu().carPrices.back()) + " $");
    ASSERT_NE(w.Menu().ShowCar(), nullptr);
    EXPECT_EQ(w.Menu().ShowCar()->Name(), w.Menu().carList.back()->Name() + "(Clone)");
    EXPECT_EQ(w.engine.FindAllWithTag("Player").size(), 1u) << "one show car at a time";

    // The last car is locked: choosing it does nothing, the lock stays.
    EXPECT_TRUE(w.Shown(path::kLock));
    w.Menu().SelectCar();
    w.Run(1);
    EXPECT_TRUE(w.Shown(path::kCarMenu));
    EXPECT_FALSE(w.Shown(path::kLevelMenu));
    EXPECT_TRUE(w.Shown(path::kLock));

    // Back to the first car, which is owned: it is chosen and the level menu comes.
    for (int i = 0; i < cars + 2; ++i) ASSERT_TRUE(w.Click(path::kPrev));
    EXPECT_FALSE(w.Shown(path::kLock));
    ASSERT_TRUE(w.Click(path::kSelect));
    EXPECT_FALSE(w.Shown(path::kCarMenu));
    EXPECT_TRUE(w.Shown(path::kLevelMenu));
    EXPECT_EQ(w.Prefs().GetInt("CarID"), 0);
}

TEST(GarageTest, ABoughtCarIsUpgradedAtOnceAndNeverPaidForTwice) {
    GarageWorld w;
    w.Load("Garage");
    const int price = w.Menu().carPrices[1], upgrade = w.Menu().boostPrice[0];
    w.Prefs().SetInt("TotalCoins", price + upgrade + 100);
    ASSERT_TRUE(w.Click(path::kNext));
    // A locked car cannot be upgraded.
    w.Menu().UpgradeBoost();
    EXPECT_EQ(w.Prefs().GetInt("BoostUpgrade1"), 0);
    EXPECT_EQ(w.Coins(), price + upgrade + 100);
    ASSERT_TRUE(w.Click(path::kBuy));
    ASSERT_TRUE(w.Click(path::Row("Boost") + "/Buy"));
    EXPECT_EQ(w.Prefs().GetInt("BoostUpgrade1"), 1);
    EXPECT_EQ(w.Coins(), 100);
    // Buying it again (or the first, owned car) takes nothing.
    w.Menu().BuyCar();
    ASSERT_TRUE(w.Click(path::kPrev));
    w.Menu().BuyCar();
    EXPECT_EQ(w.Coins(), 100);
    EXPECT_FALSE(w.Shown(path::kShopOffer));
}

TEST(GarageTest, AStoredCarOutsideTheListShowsTheFirstCar) {
    for (int stored : {-1, 3, 1000000}) {
        SCOPED_TRACE(stored);
        GarageWorld w;
        w.Prefs().SetInt("CarID", stored);
        w.Load("Garage");
        EXPECT_EQ(w.Menu().carID, 0);
        ASSERT_NE(w.Menu().ShowCar(), nullptr);
        EXPECT_EQ(w.Menu().ShowCar()->Name(), w.Menu().carList[0]->Name() + "(Clone)");
        EXPECT_TRUE(w.log.Contains(engine::LogLevel::Warning, "\"CarID\" is " + std::to_string(stored)));
    }
}

// Free coins: 1000 for each successful "GetFreeCoin" video, nothing for a failed one or another reward, and
// nothing once the player has left the garage.
class FreeCoinTest : public testing::Test {
protected:
    static void Reward(bool success, const std::string& item) {
        auto* e = framework::ReferencePool::Acquire<VeloraGame::RewardedVideoAdEventArgs>();
        e->Fill(item, success);
        VeloraGame::GameEntry::Event()->Fire(nullptr, e);
    }
};

TEST_F(FreeCoinTest, OnlyASuccessfulFreeCoinVideoPaysAndEachPays) {
    struct Case {
        const char* what;
        std::vector<std::pair<bool, std::string>> events;
        int paid;
    };
    for (const Case& c : {Case{"success", {{true, "GetFreeCoin"}}, 1000}, Case{"failure", {{false, "GetFreeCoin"}}, 0},
                          Case{"another reward", {{true, "Revive"}}, 0},
                          Case{"two videos", {{true, "GetFreeCoin"}, {true, "GetFreeCoin"}}, 2000}}) {
        SCOPED_TRACE(c.what);
        GarageWorld w({.root = true});
        w.Prefs().SetInt("TotalCoins", 50);
        w.Load("Garage");
        for (auto& [success, item] : c.events) Reward(success, item);
        w.Run(2);
        EXPECT_EQ(w.Coins(), 50 + c.paid);
        EXPECT_EQ(w.Label(path::kCoins), std::to_string(50 + c.paid));
    }
}

TEST_F(FreeCoinTest, TheFreeCoinButtonAsksForTheVideoAndNothingIsPaidAfterLeaving) {
    {
        // A test build grants the video at once through the ad component; the event comes at the end of a frame.
        GarageWorld w({.root = true, .testMode = true});
        w.Load("Garage");
        EXPECT_TRUE(w.Shown(path::kFreeCoins + "/VideoIcon")) << "the launch scene enables the reward icons";
        ASSERT_TRUE(w.Click(path::kFreeCoins));
        w.Run(2);
        EXPECT_EQ(w.Coins(), 1000);
        EXPECT_NE(std::find(w.hostCalls.begin(), w.hostCalls.end(), "ShowRewardedVideoAd"), w.hostCalls.end());
        // The shop offer's button asks for the same video and closes the offer.
        w.Menu().UpgradeSpeed();
        w.Menu().UpgradeSpeed();
        w.Menu().UpgradeSpeed();
        w.Run(1);
        ASSERT_TRUE(w.Shown(path::kShopOffer));
        ASSERT_TRUE(w.Click(path::kShopOffer + "/FreeCoinButton"));
        w.Run(2);
        EXPECT_FALSE(w.Shown(path::kShopOffer));
        EXPECT_EQ(w.Coins(), 1000 - w.Menu().speedPrice[0] + 1000) << "the second level was refused";
    }
    {
        GarageWorld w({.root = true});
        w.Load("Garage");
        w.Load("Level1");
        Reward(true, "GetFreeCoin");
        w.Run(2);
        EXPECT_EQ(w.Coins(), 0) << "the garage left: its subscription is gone";
    }
    {
        // Without the launch scene's root (velora --scene Garage) there is no video to watch: the icon is hidden.
        GarageWorld w;
        w.Load("Garage");
        EXPECT_FALSE(w.Shown(path::kFreeCoins + "/VideoIcon"));
        ASSERT_TRUE(w.Click(path::kFreeCoins));
        EXPECT_EQ(w.Coins(), 0);
        EXPECT_TRUE(w.log.Contains(engine::LogLevel::Warning, "no ad component"));
    }
}

// The service panel's buttons reach the host through the ad component; a host that does not allow the more-games
// page (the substitute host answers no) hides its button.
TEST(GarageTest, TheServicePanelReachesTheHost) {
    GarageWorld w({.root = true});
    w.Load("Garage");
    ASSERT_TRUE(w.Click("Canvas/TopBar/ServiceButton"));
    w.Run(1);
    ASSERT_TRUE(w.Shown("Canvas/ServicePanel"));
    EXPECT_FALSE(w.Shown("Canvas/ServicePanel/MoreButton"));
    EXPECT_NE(std::find(w.hostCalls.begin(), w.hostCalls.end(), "MoreWonderfulAllowed"), w.hostCalls.end());
    w.hostCalls.clear();
    ASSERT_TRUE(w.Click("Canvas/ServicePanel/ConnectButton"));
    ASSERT_TRUE(w.Click("Canvas/ServicePanel/PolicyButton"));
    EXPECT_EQ(w.hostCalls, (std::vector<std::string>{"ShowContact", "PrivacyPolicy"}));
}

TEST(GarageTest, DebugKeysActOnlyInADevelopersRun) {
    for (bool flag : {false, true}) {
        SCOPED_TRACE(flag ? "--debug-keys" : "a player's run");
        GarageWorld w({.debugKeys = flag});
        w.Prefs().SetInt("TotalCoins", 5);
        w.Prefs().SetInt("Setting.PrivacyAgree", 1);
        w.Load("Garage");
        w.PressKey("E");
        EXPECT_EQ(w.Coins(), flag ? 10005 : 5);
        EXPECT_EQ(w.Label(path::kCoins), "5") << "the label waits for the next purchase or garage start";
        w.PressKey("H");
        EXPECT_EQ(w.Prefs().Keys().empty(), flag) << "every entry, the consent included";
        EXPECT_EQ(w.log.Contains(engine::LogLevel::Info, "DeleteAll"), flag);
        if (!flag) continue;
        // The next garage start is a first run again.
        w.Load("Garage");
        EXPECT_EQ(w.Prefs().GetInt("FirstRun"), 3);
        EXPECT_EQ(w.Label(path::kCoins), "0");
    }
}

}  // namespace
