// The shipped race content: both level scenes load with everything the race rules look for, and every road
// piece of their sets is a loadable template whose trigger lists the same cycle.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/AudioSource.h"
#include "engine/Engine.h"
#include "engine/Physics/Collider.h"
#include "engine/Render/Camera.h"
#include "engine/Render/MeshRenderer.h"
#include "app/ApplicationTypes.h"
#include "engine/SceneManager.h"
#include "game/CameraFollow.h"
#include "game/CameraShake.h"
#include "game/HealthTrigger.h"
#include "game/InputSystem.h"
#include "game/N2Trigger.h"
#include "game/NextTrigger.h"
#include "game/RoadManager.h"
#include "game/ScoreManager.h"
#include "game/SpawnPoint.h"
#include "game/StartingHelp.h"
#include "game/TrafficCar.h"
#include "menus/PauseMenu.h"

namespace {

// Component types are registered before the options are returned, so they are already known when
// an engine built from these options loads a scene or a template. VELORA_SOURCE_DIR has to be a
// string literal, because it is joined to "/assets" at compile time.
engine::EngineOptions Shipped() {
    VeloraGame::RegisterApplicationTypes();
    engine::EngineOptions o;
    o.assetsDir = VELORA_SOURCE_DIR "/assets";
    return o;
}

// A missing or malformed file makes parse throw, so the calling test fails at once instead of
// comparing against an empty list.
nlohmann::json CarList() {
    std::ifstream in(VELORA_SOURCE_DIR "/assets/Cars/CarList.json");
    return nlohmann::json::parse(in);
}

TEST(RaceContentTest, BothLevelsHoldWhatTheRaceRulesLookFor) {
    const auto cars = CarList();
    for (const char* level : {"Level1", "Level2"}) {
        SCOPED_TRACE(level);
        // Each level gets its own engine, so the object counts below cover one scene only.
        engine::Engine engine(Shipped());
        // ASSERT leaves the whole test function: if Level1 does not load, Level2 is not tried. The
        // EXPECT checks further down let the loop go on.
        ASSERT_TRUE(engine.Scenes().LoadSceneNow(level));
        engine::SceneObject* canvas = engine.Find("Canvas");
        ASSERT_NE(canvas, nullptr);
        EXPECT_NE(canvas->GetComponent<engine::AudioSource>(), nullptr);

        auto* score = canvas->GetComponent<ScoreManager>();
        ASSERT_NE(score, nullptr);
        // The references have different types, so each is turned into a bool to fit one list. A
        // failure names the level but not the reference.
        for (bool set : {bool(score->playerHealthSlider), bool(score->distanceText), bool(score->timeDownTXT),
                         bool(score->totalCoins), bool(score->lostMenu), bool(score->currentRecord),
                         bool(score->bestRecord), bool(score->timeLimitPanel), bool(score->healthPanel)})
            EXPECT_TRUE(set);
        EXPECT_FALSE(score->lostMenu->ActiveSelf());
        auto* pause = canvas->GetComponent<PauseMenu>();
        ASSERT_NE(pause, nullptr);
        EXPECT_TRUE(pause->pauseMenu && pause->steerSlider && pause->steerText && pause->exitLoadingText);
        EXPECT_FALSE(pause->pauseMenu->ActiveSelf());
        EXPECT_EQ(pause->garageName, "Garage");
        // Exit is pressed on the finish panel too, while the pause panel is hidden: its wait text must show there.
        score->lostMenu->SetActive(true);
        // The pause panel is still inactive here, so a wait text placed inside it would fail this
        // check.
        EXPECT_TRUE(pause->exitLoadingText->GetSceneObject().ActiveInHierarchy());
        score->lostMenu->SetActive(false);
        EXPECT_EQ(engine.FindObjectsOfType<StartingHelp>().size(), 1u);

        auto* input = engine.FindObjectOfType<InputSystem>();
        ASSERT_NE(input, nullptr);
        EXPECT_TRUE(input->boostBar && input->nitroBurst);
        // Vector equality covers length and order as well as values: {5, 10} against {10, 5}
        // fails.
        EXPECT_EQ(input->boostUpgrade, cars["boostUpgrade"].get<std::vector<float>>());

        auto* spawn = engine.FindObjectOfType<SpawnPoint>();
        ASSERT_NE(spawn, nullptr);
        // A car added to CarList.json needs an entry in the spawn point of both levels, or the
        // sizes differ here.
        ASSERT_EQ(spawn->cars.size(), cars["cars"].size()) << "the garage's car order";

        engine::SceneObject* camera = engine.FindWithTag("MainCamera");
        ASSERT_NE(camera, nullptr);
        EXPECT_NE(camera->GetComponent<engine::Camera>(), nullptr);
        ASSERT_NE(camera->GetComponent<CameraShake>(), nullptr);
        EXPECT_TRUE(camera->GetComponent<CameraShake>()->parent);
        EXPECT_NE(engine.FindObjectOfType<CameraFollow>(), nullptr);
        EXPECT_EQ(engine.FindObjectsOfType<RoadManager>().size(), 1u);
        // No frame has run, so this counts what the loaded scene itself holds, before play can add
        // pieces.
        EXPECT_EQ(engine.FindObjectsOfType<NextTrigger>().size(), 1u) << "the first piece";
    }
}

TEST(RaceContentTest, RoadPiecesAreLoadableAndShareTheirCycle) {
    engine::Engine engine(Shipped());
    for (const char* first : {"Roads/City0", "Roads/Coast0"}) {
        SCOPED_TRACE(first);
        auto* start = engine.GetAssets().Template(first)->GetComponent<NextTrigger>();
        ASSERT_NE(start, nullptr);
        // The first piece's list is copied and serves as the reference for every piece it names.
        const auto cycle = start->roadPrefabs;
        ASSERT_GE(cycle.size(), 3u);
        for (const std::string& path : cycle) {
            SCOPED_TRACE(path);
            engine::SceneObject* piece = engine.GetAssets().Template(path);
            auto* trigger = piece->GetComponent<NextTrigger>();
            ASSERT_NE(trigger, nullptr);
            // The order and the starting entry must match too: {A, B, C} and {B, C, A} describe
            // the same loop but fail here.
            EXPECT_EQ(trigger->roadPrefabs, cycle);
            EXPECT_EQ(trigger->root.Get(), piece) << "the piece's own root gives its length";
            EXPECT_NE(piece->GetComponent<engine::MeshRenderer>(), nullptr);
            bool hasTrigger = false;
            // One trigger collider is enough; the piece may have solid ones beside it.
            for (auto* c : piece->GetComponents<engine::Collider>()) hasTrigger |= c->isTrigger;
            EXPECT_TRUE(hasTrigger);
            EXPECT_GE(piece->GetComponentsInChildren<TrafficCar>(true).size(), 4u);
            // The two kinds are added together, so a piece with one of either passes and only 0 +
            // 0 fails.
            EXPECT_GE(piece->GetComponentsInChildren<N2Trigger>(true).size() +
                          piece->GetComponentsInChildren<HealthTrigger>(true).size(), 1u);
        }
    }
}

}  // namespace
