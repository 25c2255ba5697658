#pragma once
// The race HUD and referee: the live distance, the health and time-limit panels by difficulty, the race clock of
// difficulty 3 and the finish sequence ("Finished") that slows the game, shows the finish panel, stores a new
// best distance of the level and freezes the game. It also holds whether the race is ending (raceEnding), which
// the car's crash rules set when the car dies and the finish sequence sets when it begins; the pause menu reads
// it and refuses to pause from then on. Payments for wrecks go through it to the HUD's coin counter.
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"
#include "engine/UI/Slider.h"
#include "engine/UI/Text.h"

class CoinCounter;

class ScoreManager : public engine::Component {
public:
    engine::Ref<engine::Slider> playerHealthSlider;  // kept by the car's crash rules
    engine::Ref<engine::Text> distanceText;
    engine::Ref<engine::Text> timeDownTXT;
    engine::Ref<engine::Text> totalCoins;
    int timeSeccond = 30;          // remaining time in ticks
    int awardedTime = 10;          // ticks added per wrecked traffic car
    float timeDownInterval = 1.0f; // seconds of game time per tick
    engine::Ref<engine::SceneObject> player;
    engine::Ref<engine::SceneObject> lostMenu;
    engine::Ref<engine::Text> currentRecord;
    engine::Ref<engine::Text> bestRecord;
    float current = 0.f;  // this race's distance in display units (10 world units each)
    engine::Ref<engine::SceneObject> timeLimitPanel;
    engine::Ref<engine::SceneObject> healthPanel;
    int flag = 0, flag2 = 0, GameOver = 0;
    int difficulty = 0;
    // The number of levels of the level menu: "LevelID" outside 0 … levelCount − 1 stores level 0's record.
    int levelCount = 0;
    bool raceEnding = false;  // the car died or the finish sequence began: no more pausing
    engine::Ref<CoinCounter> coinCounter;  // the HUD's coin balance, if the scene has one

    void Start() override;
    void Update() override;

    // The finish sequence; started by name.
    engine::Routine Finished();
    // Fills the finish panel's distance labels and stores a new best distance of the level.
    void ManageRecords();
    // The level whose record the race keeps: "LevelID", checked against levelCount (the one the finish used, once
    // it has run).
    int Level() const;
    // Adds awardedTime (half of it, rounded down, when half is set) to the race clock.
    void AddTime(bool half);
    // A wrecked traffic car has paid this many coins into the saved balance: the HUD shows it.
    void CoinsPaid(int coins);

private:
    engine::Routine StartRace();
    bool m_finished = false;  // the finish panel is up and the game frozen
    int m_recordLevel = -1;   // the level ManageRecords stored under
};
