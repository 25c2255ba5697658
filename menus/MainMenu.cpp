/*
 * Runs the garage on top of SavedProgress: actions read the saved values, write the new ones and
 * then redraw the labels concerned. carID ties the parts together, as it selects the car template,
 * the price, the ownership flag and the upgrade levels. Start loads it before drawing, and Browse
 * changes it and respawns the show car. The three upgrades share one purchase path, Buy, fed with
 * a row that bundles their series, prices and controls. Free coins take a longer way: GetFreeCoin
 * requests a video, and the subscribed callback pays when the matching event arrives.
 */
#include "menus/MainMenu.h"

#include <string_view>

#include "engine/AudioSource.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/Scene.h"
#include "frame/Events/RewardedVideoAdEventArgs.h"
#include "frame/GameEntry.h"
#include "framework/EventComponent.h"
#include "menus/SettingsLoader.h"
#include "platform/AdComponent.h"

namespace {

constexpr const char* kReader = "MainMenu";
constexpr const char* kFreeCoinReward = "GetFreeCoin";
constexpr int kFreeCoins = 1000;
constexpr int kDebugCoins = 10000;
constexpr int kGarageWidth = 1280, kGarageHeight = 720;

std::string PriceLabel(int price) { return std::to_string(price) + " $"; }

void SetLabel(const engine::Ref<engine::Text>& label, std::string text) {
    if (engine::Text* t = label.Get()) t->SetText(std::move(text));
}

// Subscribe and Unsubscribe both get their handler here, so the two calls name the same object and
// method.
framework::EventHandler RewardHandler(MainMenu* menu) {
    return framework::EventHandler::Bind(menu, &MainMenu::GetFreeCoinRewardCallBack);
}

}  // namespace

void MainMenu::OnEnable() {
    if (framework::EventComponent* events = VeloraGame::GameEntry::Event()) {
        events->Subscribe(VeloraGame::RewardedVideoAdEventArgs::EventId, RewardHandler(this));
        // Set only when an event component was there to subscribe to, so OnDisable does not try to
        // remove a handler that was never added.
        m_subscribed = true;
    }
}

void MainMenu::OnDisable() {
    if (!m_subscribed) return;
    m_subscribed = false;
    if (framework::EventComponent* events = VeloraGame::GameEntry::Event())
        events->Unsubscribe(VeloraGame::RewardedVideoAdEventArgs::EventId, RewardHandler(this));
}

void MainMenu::Start() {
    engine::Engine& engine = engine::Engine::Get();
    if (VeloraGame::AdComponent* ad = VeloraGame::GameEntry::Ad()) {
        ad->HideBannerAd(true);
        ad->HideNativeAd(true);
    }
    // This comes before the drawing below, because ownership, price, upgrade levels and the show
    // car are all looked up by carID.
    carID = SavedProgress::ReadIndex(SavedProgress::CarID, int(carList.size()), kReader);
    // Entering the garage stops the music kept across scene loads; a music starter creates it again.
    if (engine::SceneObject* music = engine.Find(SettingsLoader::kMusicObjectName)) engine.Destroy(music);
    // The device's own screen size, captured before the resolution is forced.
    if (SavedProgress::Get(SavedProgress::NativeWidth) == 0.f || SavedProgress::Get(SavedProgress::NativeHeight) == 0.f) {
        // One entry at 0 is enough to write both again, so width and height come from the same
        // reading of the screen.
        SavedProgress::Set(SavedProgress::NativeWidth, float(engine.GetScreen().Width()));
        SavedProgress::Set(SavedProgress::NativeHeight, float(engine.GetScreen().Height()));
    }
    engine.GetScreen().SetResolution(kGarageWidth, kGarageHeight, true);
    SettingsLoader::ApplyNativeAspect();
    // The first-run values go in before the coins, upgrades and ownership are read for display.
    SavedProgress::WriteFirstRunValues();
    ShowCoins(SavedProgress::Get(SavedProgress::TotalCoins));
    RefreshUpgrades();
    Show(lockIcon, !Owned());
    SpawnShowCar();
    SetLabel(vehiclePrice, PriceLabel(CarPrice()));
}

void MainMenu::Update() {
    engine::Engine& engine = engine::Engine::Get();
    if (!engine.Options().debugKeys) return;
    const engine::Input& input = engine.GetInput();
    if (input.GetKeyDown("H")) {
        engine.Prefs().DeleteAll();
        engine::Log::Info("Preferences DeleteAll: every saved entry is deleted (debug key H)");
    }
    if (input.GetKeyDown("E")) SavedProgress::AddCoins(kDebugCoins);
}

bool MainMenu::Owned() const { return SavedProgress::IsYes(SavedProgress::Get(SavedProgress::Car, carID)); }

// carID is kept within carList, not carPrices, so this check stops a shorter price list from being
// read past its end.
int MainMenu::CarPrice() const {
    if (carID >= 0 && carID < int(carPrices.size())) return carPrices[size_t(carID)];
    engine::Log::Warning("MainMenu: carPrices holds {0} price(s), none for car {1}; it reads as 0", carPrices.size(), carID);
    return 0;
}

void MainMenu::Show(const engine::Ref<engine::SceneObject>& panel, bool on) {
    if (engine::SceneObject* p = panel.Get()) p->SetActive(on);
}

void MainMenu::ShowCoins(int coins) { SetLabel(totalCoins, std::to_string(coins)); }

// The level counts upgrades bought and so is also the index of the next price. With three prices,
// level 0 shows prices[0], level 2 shows prices[2], and level 3 has no price left and shows kDone.
void MainMenu::ShowLevel(const Upgrade& row, int level) {
    if (engine::Slider* s = row.progress.Get()) s->SetValue(float(level));
    SetLabel(row.label, level < int(row.prices.size()) ? PriceLabel(row.prices[size_t(level)]) : kDone);
}

void MainMenu::RefreshUpgrades() {
    for (const Upgrade& row : {HealthRow(), SpeedRow(), BoostRow()})
        ShowLevel(row, SavedProgress::ReadLevel(row.series, carID, int(row.prices.size()), kReader));
}

void MainMenu::ShowCarState() {
    Show(lockIcon, !Owned());
    SetLabel(vehiclePrice, PriceLabel(CarPrice()));
}

// The old car is found by its tag and not through m_showCar, so a tagged car that this menu did
// not spawn can be replaced too. m_showCar is cleared first, so it stays null when there is no
// template or spawn point.
void MainMenu::SpawnShowCar() {
    engine::Engine& engine = engine::Engine::Get();
    if (engine::SceneObject* old = engine.FindWithTag("Player")) engine.Destroy(old);
    m_showCar = nullptr;
    if (carID < 0 || carID >= int(carList.size()) || !carList[size_t(carID)] || !spawnPoint) return;
    const engine::Transform& at = spawnPoint->GetTransform();
    m_showCar = engine.Clone(*carList[size_t(carID)], at.Position(), at.Rotation());
}

// The list does not wrap round: with three cars, a step of +1 from index 2 gives 3, which is
// refused, and car 2 is simply spawned again.
void MainMenu::Browse(int step) {
    const int next = carID + step;
    if (next >= 0 && next < int(carList.size())) carID = next;
    // Written whether the car is owned or not: the race only starts through SelectCar, which checks.
    SavedProgress::Set(SavedProgress::CarID, carID);
    carID = SavedProgress::ReadIndex(SavedProgress::CarID, int(carList.size()), kReader);
    SpawnShowCar();
    ShowCarState();
}

void MainMenu::NextCar() { Browse(+1); }
void MainMenu::PrevCar() { Browse(-1); }

void MainMenu::SelectCar() {
    if (!Owned()) return;
    // Browse stores the index as well, but a player who never browsed arrives here with only
    // Start's read behind them.
    SavedProgress::Set(SavedProgress::CarID, carID);
    Show(currentMenu, false);
    Show(nextMenu, true);
}

void MainMenu::BuyCar() {
    if (Owned()) return;  // bought before: nothing to pay
    const int price = CarPrice();
    const int coins = SavedProgress::Get(SavedProgress::TotalCoins);
    // Coins equal to the price are enough: 500 coins for a car at 500 pass the check and leave 0.
    if (coins < price) {
        Show(shopOfferWindow, true);
        return;
    }
    SavedProgress::Set(SavedProgress::Car, carID, SavedProgress::kYes);
    SavedProgress::Set(SavedProgress::TotalCoins, coins - price);
    Show(lockIcon, false);
    ShowCoins(coins - price);
}

void MainMenu::Buy(const Upgrade& row) {
    if (!Owned()) return;  // a locked car cannot be upgraded
    const int levels = int(row.prices.size());
    const int level = SavedProgress::ReadLevel(row.series, carID, levels, kReader);
    // With prices 100, 200 and 300, level 1 costs 200 and is saved as 2. Level 3 equals the number
    // of prices and returns here, before the lookup below could run past the end.
    if (level >= levels) return;
    const int price = row.prices[size_t(level)];
    const int coins = SavedProgress::Get(SavedProgress::TotalCoins);
    if (coins < price) {
        Show(shopOfferWindow, true);
        return;
    }
    // Coins and level are both saved before the labels are redrawn, because RefreshUpgrades reads
    // the levels back from the saved progress.
    SavedProgress::Set(SavedProgress::TotalCoins, coins - price);
    SavedProgress::Set(row.series, carID, level + 1);
    if (auto* sound = GetComponent<engine::AudioSource>()) sound->Play();
    ShowCoins(coins - price);
    ShowLevel(row, level + 1);
    RefreshUpgrades();
}

void MainMenu::UpgradeHealth() { Buy(HealthRow()); }
void MainMenu::UpgradeSpeed() { Buy(SpeedRow()); }
void MainMenu::UpgradeBoost() { Buy(BoostRow()); }

void MainMenu::GetFreeCoin() {
    VeloraGame::AdComponent* ad = VeloraGame::GameEntry::Ad();
    if (!ad) {
        engine::Log::Warning("MainMenu: GetFreeCoin: no ad component (the launch scene's root is not loaded), so no video to watch");
        return;
    }
    // The reward name sent here is what the callback compares against; no coins are added until
    // that event comes back.
    ad->ShowRewardedVideoAd(kFreeCoinReward);
}

void MainMenu::GetFreeCoinRewardCallBack(void*, const framework::GameEventArgs& e) {
    // The cast relies on this handler being subscribed under the RewardedVideoAdEventArgs id
    // alone. A failed video, or one shown for another reward, is ignored.
    const auto& reward = static_cast<const VeloraGame::RewardedVideoAdEventArgs&>(e);
    if (!reward.IsSuccess() || reward.Args() != kFreeCoinReward) return;
    ShowCoins(SavedProgress::AddCoins(kFreeCoins));
}

// Splits the path at its first slash: "Canvas/SettingsPanel" gives the root name "Canvas" and the
// child path "SettingsPanel". Without a slash the whole path is the root name. Callers must accept
// null, which is returned after a warning.
engine::SceneObject* MainMenu::FindTarget(const std::string& path, const char* operation) const {
    const size_t slash = path.find('/');
    const std::string_view rootName = std::string_view(path).substr(0, slash);
    for (engine::Scene* scene : engine::Engine::Get().Scenes().LiveScenes())
        for (const auto& root : scene->Roots()) {
            // A root already being destroyed is passed over, so it cannot be returned in place of
            // a live one with the same name.
            if (root->IsDestroying() || root->Name() != rootName) continue;
            if (slash == std::string::npos) return root.get();
            // A root with the right name but no such child does not end the search, since another
            // root or scene may still hold the path.
            if (engine::SceneObject* found = root->FindChild(std::string_view(path).substr(slash + 1))) return found;
        }
    engine::Log::Warning("MainMenu: {0}: no object at '{1}'", operation, path);
    return nullptr;
}

void MainMenu::SetTrue(const std::string& target) {
    if (engine::SceneObject* o = FindTarget(target, "SetTrue")) o->SetActive(true);
}

void MainMenu::SetFalse(const std::string& target) {
    if (engine::SceneObject* o = FindTarget(target, "SetFalse")) o->SetActive(false);
}

void MainMenu::ToggleObject(const std::string& target) {
    if (engine::SceneObject* o = FindTarget(target, "ToggleObject")) o->SetActive(!o->ActiveSelf());
}

void MainMenu::Exit() { engine::Engine::Get().Quit("application"); }

void MainMenu::LoadLevel(const std::string& name) { engine::Engine::Get().Scenes().LoadScene(name); }
