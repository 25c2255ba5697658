#include "menus/progress/SavedProgress.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Preferences.h"

namespace SavedProgress {

engine::Preferences& Store() { return engine::Engine::Get().Prefs(); }

int Get(IntEntry e) { return Store().GetInt(std::string(e.name), e.absent); }
void Set(IntEntry e, int value) { Store().SetInt(std::string(e.name), value); }
float Get(FloatEntry e) { return Store().GetFloat(std::string(e.name), e.absent); }
void Set(FloatEntry e, float value) { Store().SetFloat(std::string(e.name), value); }
int Get(IntSeries s, int index) { return Store().GetInt(s(index), 0); }
void Set(IntSeries s, int index, int value) { Store().SetInt(s(index), value); }
float Get(FloatSeries s, int index) { return Store().GetFloat(s(index), 0.f); }
void Set(FloatSeries s, int index, float value) { Store().SetFloat(s(index), value); }

int ReadIndex(IntEntry entry, int count, std::string_view reader) {
    const int stored = Get(entry);
    if (stored >= 0 && stored < count) return stored;
    engine::Log::Warning("{0}: \"{1}\" is {2}, outside its list of {3} entr{4}; the first (0) is used", reader, entry.name,
                         stored, count, count == 1 ? "y" : "ies");
    return 0;
}

int ReadInRange(IntEntry entry, int min, int max, std::string_view reader) {
    const int stored = Get(entry);
    if (stored >= min && stored <= max) return stored;
    const int used = std::clamp(stored, min, max);
    engine::Log::Warning("{0}: \"{1}\" is {2}, outside {3} … {4}; {5} is used", reader, entry.name, stored, min, max, used);
    return used;
}

int ReadLevel(IntSeries series, int car, int levels, std::string_view reader) {
    const int stored = Get(series, car);
    if (stored >= 0 && stored <= levels) return stored;
    const int used = std::clamp(stored, 0, std::max(levels, 0));
    engine::Log::Warning("{0}: \"{1}\" is {2}, outside 0 … {3}; {4} is used", reader, series(car), stored, levels, used);
    return used;
}

int AddCoins(int amount) {
    const std::int64_t sum = std::int64_t(Get(TotalCoins)) + amount;
    const int balance = int(std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    Set(TotalCoins, balance);
    return balance;
}

float GameTimeScale() {
    float scale = Get(TimeScale);
    return scale == 0.f ? 2.0f : scale;
}

bool WriteFirstRunValues() {
    if (IsYes(FirstRun)) return false;
    Set(Car, 0, kYes);
    Set(FirstRun, kYes);
    Set(Difficulty, 1);
    Set(MaxSteer, 14.0f);
    Set(Aspect, 0);
    Set(Music, kYes);
    Set(MusicVolume, 1.0f);
    Set(TimeScale, 2.0f);
    return true;
}

}  // namespace SavedProgress
