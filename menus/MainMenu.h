#pragma once
// The garage: the selected car as a show model on a spawn point, browsing the car list, buying a locked car and
// choosing an owned one, three upgrades per car (health, speed, boost) bought with coins, and free coins for a
// rewarded video. When it starts it writes the first-run values and captures the screen size, forces the
// display resolution and hides the banner and native advertisements. Every change goes straight into the saved
// progress; the garage itself keeps only the shown car's index and the show car.
//
// A purchase the coins do not cover opens the shop offer panel and changes nothing; a car already owned is not
// charged again. While the component is enabled it is subscribed to the rewarded-video event, so a video that
// ends after the player has left the garage pays nothing. The debug keys (H deletes every saved entry, E adds
// 10000 coins) act only in a developer's run (engine option debugKeys, velora --debug-keys).
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/SceneObject.h"
#include "engine/UI/Slider.h"
#include "engine/UI/Text.h"
#include "menus/progress/SavedProgress.h"

namespace framework {
class GameEventArgs;
}

class MainMenu : public engine::Component {
public:
    engine::Ref<engine::Slider> healthProgress, speedProgress, boostProgress;
    engine::Ref<engine::Text> totalCoins;
    engine::Ref<engine::Text> vehiclePrice;
    std::vector<int> healthPrice, speedPrice, boostPrice;  // one price per level that can be bought
    engine::Ref<engine::Text> healthPriceText, speedPriceText, boostPriceText;
    engine::Ref<engine::SceneObject> spawnPoint;
    std::vector<engine::Ref<engine::SceneObject>> carList;  // car templates in garage order
    std::vector<int> carPrices;
    engine::Ref<engine::SceneObject> lockIcon;
    engine::Ref<engine::SceneObject> shopOfferWindow;
    engine::Ref<engine::SceneObject> nextMenu, currentMenu;
    int carID = 0;  // the shown car

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

    void NextCar();
    void PrevCar();
    void SelectCar();
    void BuyCar();
    void UpgradeHealth();
    void UpgradeSpeed();
    void UpgradeBoost();
    void GetFreeCoin();
    void GetFreeCoinRewardCallBack(void* sender, const framework::GameEventArgs& e);
    // Show, hide or flip the object at a path of names from a root object ("Canvas/SettingsPanel"); inactive
    // objects are found too.
    void SetTrue(const std::string& target);
    void SetFalse(const std::string& target);
    void ToggleObject(const std::string& target);
    void Exit();
    void LoadLevel(const std::string& name);

    // The show car standing on the spawn point (null before the garage starts).
    engine::SceneObject* ShowCar() const { return m_showCar.Get(); }

    static constexpr const char* kDone = "完成";  // the price label of an upgrade bought to its last level

private:
    struct Upgrade {
        SavedProgress::IntSeries series;
        const std::vector<int>& prices;
        engine::Ref<engine::Text>& label;
        engine::Ref<engine::Slider>& progress;
    };
    Upgrade HealthRow() { return {SavedProgress::HealthUpgrade, healthPrice, healthPriceText, healthProgress}; }
    Upgrade SpeedRow() { return {SavedProgress::SpeedUpgrade, speedPrice, speedPriceText, speedProgress}; }
    Upgrade BoostRow() { return {SavedProgress::BoostUpgrade, boostPrice, boostPriceText, boostProgress}; }

    void Buy(const Upgrade& row);
    void RefreshUpgrades();
    void ShowLevel(const Upgrade& row, int level);
    void ShowCoins(int coins);
    void ShowCarState();
    void SpawnShowCar();
    void Browse(int step);
    bool Owned() const;
    int CarPrice() const;
    static void Show(const engine::Ref<engine::SceneObject>& panel, bool on);
    engine::SceneObject* FindTarget(const std::string& path, const char* operation) const;

    engine::Ref<engine::SceneObject> m_showCar;
    bool m_subscribed = false;
};
