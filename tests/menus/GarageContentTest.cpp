// The shipped content of the game loop: the garage is the first game scene everywhere the game looks for it, its
// car list and prices are assets/Cars/CarList.json in the race's spawn order, its level list is the race scenes
// with a record label each, and every game scene has the music starter with the music template.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/AudioSource.h"
#include "engine/SceneManager.h"
#include "engine/UI/Button.h"
#include "engine/UI/Dropdown.h"
#include "engine/UI/Slider.h"
#include "engine/UI/Toggle.h"
#include "game/SpawnPoint.h"
#include "menus/GameMode.h"
#include "menus/GarageTestSupport.h"
#include "menus/LevelSelect.h"
#include "menus/Settings.h"
#include "menus/SettingsLoader.h"

using garagetest::GarageWorld;
using garagetest::kSource;

namespace {

nlohmann::json ReadJson(const std::string& file) {
    std::ifstream in(kSource / file);
    return nlohmann::json::parse(in);
}

TEST(GarageContentTest, TheGarageIsTheFirstGameScene) {
    EXPECT_EQ(ReadJson("config/BuildInfo.json")["FirstGameSceneName"], "Garage");
    EXPECT_EQ(ReadJson("assets/Project.json")["scenes"][1], "Garage");
    std::ifstream table(kSource / "config/DataTables/Scene.txt");
    std::string line, first;
    while (first.empty() && std::getline(table, line))
        if (!line.empty() && line[0] != '#') first = line;
    // No background music from the table: the garage's music starter plays the one tune.
    EXPECT_EQ(first, "\t1\tgarage\tGarage\t0") << "DRScene row 1";
}

TEST(GarageContentTest, CarsPricesAndLevelsComeFromTheDataTheRaceUses) {
    const nlohmann::json list = ReadJson("assets/Cars/CarList.json");
    GarageWorld w;
    w.Load("Garage");
    MainMenu& menu = w.Menu();
    ASSERT_EQ(menu.carList.size(), list["cars"].size());
    for (size_t i = 0; i < menu.carList.size(); ++i)
        EXPECT_EQ(menu.carList[i]->Name(), w.engine.GetAssets().Template(list["cars"][i].get<std::string>())->Name());
    EXPECT_EQ(menu.carPrices, list["carPrices"].get<std::vector<int>>());
    EXPECT_EQ(menu.healthPrice, list["healthPrice"].get<std::vector<int>>());
    EXPECT_EQ(menu.speedPrice, list["speedPrice"].get<std::vector<int>>());
    EXPECT_EQ(menu.boostPrice, list["boostPrice"].get<std::vector<int>>());
    for (auto* bar : {menu.healthProgress.Get(), menu.speedProgress.Get(), menu.boostProgress.Get()}) {
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->MinValue(), 0.f);
        EXPECT_FALSE(bar->IsInteractable()) << "a display, not a control";
    }
    EXPECT_EQ(menu.healthProgress->MaxValue(), float(menu.healthPrice.size()));
    EXPECT_EQ(menu.speedProgress->MaxValue(), float(menu.speedPrice.size()));
    EXPECT_EQ(menu.boostProgress->MaxValue(), float(menu.boostPrice.size()));
    EXPECT_NE(w.Object("Canvas").GetComponent<engine::AudioSource>(), nullptr) << "the purchase sound";

    const GameMode& mode = *w.Object("Canvas").GetComponent<GameMode>();
    const LevelSelect& levels = *w.Object("Canvas").GetComponent<LevelSelect>();
    EXPECT_EQ(mode.levelNames, (std::vector<std::string>{"Level1", "Level2"}));
    EXPECT_EQ(levels.bestRecords.size(), mode.levelNames.size()) << "one record label per level, same indices";
    for (const std::string& level : mode.levelNames) {
        SCOPED_TRACE(level);
        EXPECT_GE(w.engine.Scenes().BuildIndexOf(level), 0);
        // The race spawns from the same car list in the same order.
        GarageWorld race;
        race.Load(level);
        const SpawnPoint* spawn = race.engine.FindObjectOfType<SpawnPoint>();
        ASSERT_NE(spawn, nullptr);
        ASSERT_EQ(spawn->cars.size(), menu.carList.size());
        for (size_t i = 0; i < spawn->cars.size(); ++i) EXPECT_EQ(spawn->cars[i]->Name(), menu.carList[i]->Name());
    }
}

TEST(GarageContentTest, EveryGameSceneStartsTheMusicFromOneTemplate) {
    for (const char* scene : {"Garage", "Level1", "Level2"}) {
        SCOPED_TRACE(scene);
        GarageWorld w;
        w.Load(scene);
        auto loaders = w.engine.FindObjectsOfType<SettingsLoader>();
        ASSERT_EQ(loaders.size(), 1u);
        ASSERT_TRUE(loaders[0]->musicPrefab);
        EXPECT_EQ(loaders[0]->musicPrefab.Get(), w.engine.GetAssets().Template("Music/LevelMusic"));
        const auto* source = loaders[0]->musicPrefab->GetComponent<engine::AudioSource>();
        ASSERT_NE(source, nullptr);
        EXPECT_TRUE(source->loop && source->playOnAwake);
        // No tune of the scene's own plays over it: the race canvas hums the engine.
        for (auto* s : w.engine.FindObjectsOfType<engine::AudioSource>(true)) {
            if (!s->playOnAwake || s->GetSceneObject().Name() == SettingsLoader::kMusicObjectName) continue;
            EXPECT_EQ(s->clip.rfind("Music/", 0), std::string::npos) << s->GetSceneObject().Name();
        }
    }
}

// Every control of the garage is wired to something its component has.
TEST(GarageContentTest, EveryControlOfTheGarageCallsTheMenus) {
    GarageWorld w;
    w.Load("Garage");
    int buttons = 0, toggles = 0, sliders = 0, dropdowns = 0;
    w.engine.ForEachLiveObject(
        [&](engine::SceneObject& o) {
            if (auto* b = o.GetComponent<engine::Button>()) {
                ++buttons;
                EXPECT_FALSE(b->onClick.persistentCalls.empty()) << o.Name();
            }
            if (auto* t = o.GetComponent<engine::Toggle>()) {
                ++toggles;
                EXPECT_FALSE(t->onValueChanged.persistentCalls.empty()) << o.Name();
            }
            if (auto* s = o.GetComponent<engine::Slider>()) {
                ++sliders;
                EXPECT_EQ(s->onValueChanged.persistentCalls.empty(), !s->IsInteractable()) << o.Name();
            }
            if (auto* d = o.GetComponent<engine::Dropdown>()) {
                ++dropdowns;
                EXPECT_FALSE(d->onValueChanged.persistentCalls.empty()) << o.Name();
            }
        },
        true);
    EXPECT_GE(buttons, 25);
    EXPECT_EQ(toggles, 3);    // music, effects, realistic control
    EXPECT_EQ(sliders, 4);    // three upgrade bars, the music volume
    EXPECT_EQ(dropdowns, 1);  // the quality
}

}  // namespace
