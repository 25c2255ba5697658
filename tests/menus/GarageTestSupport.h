#pragma once
// A world for the menu tests: the shipped scenes (the garage, both levels) over the shipped config/ and assets/,
// an in-memory preferences store and a manual clock. With root set, the shipped launch scene comes first, so
// the root object "Corvane" with its event pool and ad component (build records parsed by the start-up) stays
// across the loads, as in the game; without it the garage runs on its own, as `velora --scene Garage` does.
// Clicks go through the event system at the centre of a widget's rect, as a player's and a script's do; scene
// loads are recorded from the trace.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

#include "app/ApplicationTypes.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "engine/Trace.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Text.h"
#include "frame/BuiltinDataComponent.h"
#include "frame/GameEntry.h"
#include "framework/ProcedureComponent.h"
#include "menus/MainMenu.h"

namespace garagetest {

inline const std::filesystem::path kSource = VELORA_SOURCE_DIR;
constexpr double kFrame = 1.0 / 60;

struct Setup {
    bool root = false;       // the launch scene's root object first
    bool debugKeys = false;  // a developer's run
    bool testMode = true;    // with root: the build's TestMode (rewarded videos granted at once) ...
    bool simAd = false;      // ... unless SimAd stands in with dialogs
};

class GarageWorld {
public:
    explicit GarageWorld(Setup setup = {}) : engine(Options(setup)) {
        engine::Trace::SetSink([this](const nlohmann::ordered_json& line) {
            if (line["type"] == "scene" && line["op"] == "load") loads.push_back(line["name"].get<std::string>());
            if (line["type"] == "host") hostCalls.push_back(line["method"].get<std::string>());
        });
        if (!setup.root) return;
        EXPECT_TRUE(engine.Scenes().LoadSceneNow("Launch"));
        Run(2);  // GameEntry fills its properties, the start-up parses the build records
        // The start-up chain goes no further (its privacy form would cover the garage): these tests load the
        // scenes themselves.
        if (framework::ProcedureComponent* procedure = VeloraGame::GameEntry::Procedure(); procedure && procedure->Owner())
            procedure->Owner()->Shutdown();
        VeloraGame::BuiltinDataComponent* builtin = VeloraGame::GameEntry::BuiltinData();
        if (!builtin || !builtin->MutableBuildInfo()) {
            ADD_FAILURE() << "the launch scene's start-up parsed no BuildInfo";
            return;
        }
        builtin->MutableBuildInfo()->TestMode = setup.testMode;
        builtin->MutableBuildInfo()->SimAd = setup.simAd;
    }
    ~GarageWorld() { engine::Trace::SetSink(nullptr); }

    static engine::EngineOptions Options(const Setup& setup) {
        VeloraGame::RegisterApplicationTypes();
        engine::EngineOptions o;
        o.assetsDir = kSource / "assets";
        o.resourceDirs = {kSource / "config", kSource / "assets"};
        o.debugKeys = setup.debugKeys;
        return o;
    }

    // Loads the scene now and runs its first frame (the garage starts in it).
    void Load(const std::string& scene) {
        ASSERT_TRUE(engine.Scenes().LoadSceneNow(scene)) << scene;
        Run(1);
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) engine.Frame(kFrame);
    }
    // Runs frames until the active scene is that one (at most 30).
    void RunUntilScene(const std::string& scene) {
        for (int i = 0; i < 30 && ActiveScene() != scene; ++i) Run(1);
    }
    std::string ActiveScene() { return engine.Scenes().ActiveScene() ? engine.Scenes().ActiveScene()->Name() : ""; }

    engine::SceneObject* Find(const std::string& path) { return engine.Find(path); }
    engine::SceneObject& Object(const std::string& path) {
        engine::SceneObject* o = engine.Find(path);
        if (!o) ADD_FAILURE() << "no active object " << path;
        return *o;
    }
    bool Shown(const std::string& path) { return engine.Find(path) != nullptr; }
    std::string Label(const std::string& path) {
        engine::SceneObject* o = engine.Find(path);
        if (!o || !o->GetComponent<engine::Text>()) {
            ADD_FAILURE() << "no label at " << path;
            return {};
        }
        return o->GetComponent<engine::Text>()->text;
    }
    MainMenu& Menu() { return *Object("Canvas").GetComponent<MainMenu>(); }

    // A primary click at the centre of the widget at that path, in the next frame; false if nothing is there.
    bool Click(const std::string& path) {
        engine::SceneObject* o = engine.Find(path);
        const auto* rect = o ? o->GetComponent<engine::RectTransform>() : nullptr;
        if (!rect) {
            ADD_FAILURE() << "nothing to click at " << path;
            return false;
        }
        const glm::vec2 centre = rect->ScreenRect().Center();
        engine.GetInput().QueuePointerMove(centre.x, centre.y);
        engine.GetInput().QueuePointerButton(0, true);
        engine.GetInput().QueuePointerButton(0, false);
        Run(1);
        return true;
    }
    void PressKey(const std::string& key) {
        engine.GetInput().QueueKey(key, true);
        Run(1);
        engine.GetInput().QueueKey(key, false);
        Run(1);
    }

    engine::Preferences& Prefs() { return engine.Prefs(); }
    int Coins() { return Prefs().GetInt("TotalCoins"); }

    engine::LogCapture log;  // before the engine, so that it sees everything
    engine::Engine engine;
    std::vector<std::string> loads;      // scene loads requested, by name
    std::vector<std::string> hostCalls;  // host methods called
};

// Paths of the shipped garage's controls.
namespace path {
inline const std::string kCarMenu = "Canvas/CarMenu";
inline const std::string kNext = "Canvas/CarMenu/NextButton";
inline const std::string kPrev = "Canvas/CarMenu/PrevButton";
inline const std::string kSelect = "Canvas/CarMenu/SelectButton";
inline const std::string kLock = "Canvas/CarMenu/LockIcon";
inline const std::string kBuy = "Canvas/CarMenu/LockIcon/BuyButton";
inline const std::string kCarPrice = "Canvas/CarMenu/LockIcon/PricePanel/VehiclePrice";
inline const std::string kCoins = "Canvas/TopBar/CoinPanel/TotalCoins";
inline const std::string kFreeCoins = "Canvas/TopBar/FreeCoinButton";
inline const std::string kShopOffer = "Canvas/ShopOffer";
inline const std::string kLevelMenu = "Canvas/LevelMenu";
inline const std::string kDifficultyMenu = "Canvas/DifficultyMenu";
inline const std::string kLoading = "Canvas/Loading";
inline const std::string kSettings = "Canvas/SettingsPanel";
inline std::string Row(const std::string& upgrade) { return "Canvas/CarMenu/UpgradePanel/" + upgrade + "Row"; }
}  // namespace path

}  // namespace garagetest
