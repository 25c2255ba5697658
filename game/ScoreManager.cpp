#include "game/ScoreManager.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "game/CoinCounter.h"
#include "game/NumberText.h"
#include "game/RaceRandom.h"
#include "menus/progress/SavedProgress.h"

namespace {
void SetPanel(const engine::Ref<engine::SceneObject>& panel, bool shown) {
    if (panel) panel->SetActive(shown);
}
void Show(const engine::Ref<engine::Text>& label, std::string text) {
    if (label) label->SetText(std::move(text));
}
}  // namespace

void ScoreManager::Start() { StartRoutine(StartRace(), "StartRace"); }

engine::Routine ScoreManager::StartRace() {
    flag = flag2 = GameOver = 0;
    difficulty = SavedProgress::ReadDifficulty("ScoreManager");
    co_await engine::WaitFrameEnd{};  // the car is spawned by then
    player = engine::Engine::Get().FindWithTag("Player");

    switch (difficulty) {
        case 0:
        case 1:
            SetPanel(timeLimitPanel, false);
            SetPanel(healthPanel, false);
            co_return;
        case 2:
            SetPanel(timeLimitPanel, false);
            SetPanel(healthPanel, true);
            co_return;
        case 3:
            SetPanel(timeLimitPanel, true);
            SetPanel(healthPanel, true);
            break;
        default:
            co_return;  // the panels keep what the scene says
    }

    // The race clock. It keeps ticking after time-out, and every tick at or below zero starts the finish again;
    // the runs after the first end in the same state.
    for (;;) {
        co_await engine::WaitSeconds{timeDownInterval};
        --timeSeccond;
        Show(timeDownTXT, timeSeccond <= 0 ? "0" : std::to_string(timeSeccond));
        if (timeSeccond <= 0) StartRoutine("Finished");
    }
}

void ScoreManager::CoinsPaid(int coins) {
    if (CoinCounter* counter = coinCounter.Get()) counter->Paid(coins);
}

void ScoreManager::Update() {
    if (!player) return;
    current = std::floor(player->GetTransform().Position().z) / 10.f;
    Show(distanceText, GeneralNumber(current));
}

engine::Routine ScoreManager::Finished() {
    if (GameOver == 0) {
        if (RaceRandom::Range(1, 5) == 2) {
            if (flag != 1) engine::Log::Info("LumoVideo");
            flag = 1;
        } else {
            if (flag2 != 1) engine::Log::Info("Admob");
            flag2 = 1;
        }
        GameOver = 1;
    }
    raceEnding = true;

    co_await engine::WaitSeconds{3.f};
    // A later run (the clock starts one on every tick after time-out) that wakes in the frame the first one
    // froze the game must not set it going again: once the finish panel is up, the race stays finished.
    if (m_finished) co_return;
    engine::Engine::Get().GetTime().SetTimeScale(1.0f);
    co_await engine::WaitSeconds{3.f};
    if (m_finished) co_return;

    m_finished = true;
    SetPanel(lostMenu, true);
    ManageRecords();
    Show(totalCoins, std::to_string(SavedProgress::Get(SavedProgress::TotalCoins)));
    engine::Engine::Get().GetTime().SetTimeScale(0.f);
}

void ScoreManager::ManageRecords() {
    Show(currentRecord, GeneralNumber(current));
    const int level = m_recordLevel = SavedProgress::ReadIndex(SavedProgress::LevelID, levelCount, "ScoreManager");
    const float best = SavedProgress::Get(SavedProgress::BestRecord, level);
    if (best == 0.f) {
        // No record yet: this race's distance is the record, whatever it is.
        Show(bestRecord, GeneralNumber(current));
        SavedProgress::Set(SavedProgress::BestRecord, level, current);
    } else if (current >= best) {
        Show(bestRecord, currentRecord ? currentRecord->text : GeneralNumber(current));
        SavedProgress::Set(SavedProgress::BestRecord, level, current);
    } else {
        Show(bestRecord, GeneralNumber(best));
    }
}

int ScoreManager::Level() const {
    return m_recordLevel >= 0 ? m_recordLevel : SavedProgress::ReadIndex(SavedProgress::LevelID, levelCount, "ScoreManager");
}

void ScoreManager::AddTime(bool half) { timeSeccond += half ? awardedTime / 2 : awardedTime; }
