/*
 * Gives the type registry a string name for each menu component and for the fields and methods it
 * exposes. Each type has its own chain of calls, and the whole set is added in one pass. The
 * strings are separate from the C++ identifiers: renaming a member in code leaves its registered
 * name as it was, while changing a string breaks whatever looks the member up by the old one. A
 * new member that must be reachable by name needs its own entry here.
 */
#include "menus/MenuTypes.h"

#include "engine/TypeRegistry.h"
#include "menus/GameMode.h"
#include "menus/LevelSelect.h"
#include "menus/LoadingScene.h"
#include "menus/MainMenu.h"
#include "menus/PauseMenu.h"
#include "menus/Settings.h"
#include "menus/SettingsLoader.h"
#include "menus/VideoIcon.h"

void RegisterMenuTypes() {
    // A static local is initialised once, so the lambda runs on the first call and later calls add
    // nothing. The returned true exists only to give the static a value, and the cast to void at
    // the end keeps it from being reported as unused.
    static const bool done = [] {
        auto& r = engine::TypeRegistry::Instance();
        r.Add<PauseMenu>("PauseMenu")
            .Field("pauseMenu", &PauseMenu::pauseMenu)
            .Field("garageName", &PauseMenu::garageName)
            .Field("exitLoadingText", &PauseMenu::exitLoadingText)
            .Field("steerText", &PauseMenu::steerText)
            .Field("steerSlider", &PauseMenu::steerSlider)
            .Field("isFinished", &PauseMenu::isFinished)
            .Method("Pause", &PauseMenu::Pause)
            .Method("Resume", &PauseMenu::Resume)
            .Method("Retry", &PauseMenu::Retry)
            .Method("Exit", &PauseMenu::Exit)
            .Method("SetSteerSens", &PauseMenu::SetSteerSens);
        r.Add<VideoIcon>("VideoIcon");
        // carID and GetFreeCoinRewardCallBack are public but have no entry: Start takes the index
        // from the saved progress, and the callback is bound directly in C++ by RewardHandler.
        r.Add<MainMenu>("MainMenu")
            .Field("healthProgress", &MainMenu::healthProgress)
            .Field("speedProgress", &MainMenu::speedProgress)
            .Field("boostProgress", &MainMenu::boostProgress)
            .Field("totalCoins", &MainMenu::totalCoins)
            .Field("vehiclePrice", &MainMenu::vehiclePrice)
            .Field("healthPrice", &MainMenu::healthPrice)
            .Field("speedPrice", &MainMenu::speedPrice)
            .Field("boostPrice", &MainMenu::boostPrice)
            .Field("healthPriceText", &MainMenu::healthPriceText)
            .Field("speedPriceText", &MainMenu::speedPriceText)
            .Field("boostPriceText", &MainMenu::boostPriceText)
            .Field("spawnPoint", &MainMenu::spawnPoint)
            .Field("carList", &MainMenu::carList)
            .Field("carPrices", &MainMenu::carPrices)
            .Field("lockIcon", &MainMenu::lockIcon)
            .Field("shopOfferWindow", &MainMenu::shopOfferWindow)
            .Field("nextMenu", &MainMenu::nextMenu)
            .Field("currentMenu", &MainMenu::currentMenu)
            .Method("NextCar", &MainMenu::NextCar)
            .Method("PrevCar", &MainMenu::PrevCar)
            .Method("SelectCar", &MainMenu::SelectCar)
            .Method("BuyCar", &MainMenu::BuyCar)
            .Method("UpgradeHealth", &MainMenu::UpgradeHealth)
            .Method("UpgradeSpeed", &MainMenu::UpgradeSpeed)
            .Method("UpgradeBoost", &MainMenu::UpgradeBoost)
            .Method("GetFreeCoin", &MainMenu::GetFreeCoin)
            .Method("SetTrue", &MainMenu::SetTrue)
            .Method("SetFalse", &MainMenu::SetFalse)
            .Method("ToggleObject", &MainMenu::ToggleObject)
            .Method("Exit", &MainMenu::Exit)
            .Method("LoadLevel", &MainMenu::LoadLevel);
        r.Add<LevelSelect>("LevelSelect")
            .Field("currentMenu", &LevelSelect::currentMenu)
            .Field("nextMenu", &LevelSelect::nextMenu)
            .Field("bestRecords", &LevelSelect::bestRecords)
            .Method("SelectLevel", &LevelSelect::SelectLevel);
        // save_Control is registered as a routine because SetRealisticControl starts it by this
        // string; the two spellings must stay the same.
        r.Add<GameMode>("GameMode")
            .Field("loading", &GameMode::loading)
            .Field("levelNames", &GameMode::levelNames)
            .Field("realisticControl", &GameMode::realisticControl)
            .Method("SelectDifficulty", &GameMode::SelectDifficulty)
            .Method("SetRealisticControl", &GameMode::SetRealisticControl)
            .Routine("save_Control", &GameMode::save_Control);
        r.Add<LoadingScene>("LoadingScene");
        // SaveSwitch needs no entry, unlike GameMode's routine, because Set_Music and Set_Effect
        // call it directly and pass the resulting routine to StartRoutine.
        r.Add<Settings>("Settings")
            .Field("Music", &Settings::Music)
            .Field("Effect", &Settings::Effect)
            .Field("qualityDrop", &Settings::qualityDrop)
            .Field("musicVolume", &Settings::musicVolume)
            .Method("Set_Music", &Settings::Set_Music)
            .Method("Set_Effect", &Settings::Set_Effect)
            .Method("SetQualityLevel", &Settings::SetQualityLevel)
            .Method("Set_MusicVolume", &Settings::Set_MusicVolume);
        r.Add<SettingsLoader>("SettingsLoader").Field("musicPrefab", &SettingsLoader::musicPrefab);
        return true;
    }();
    (void)done;
}
