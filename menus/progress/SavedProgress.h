#pragma once
// Every entry of the player's saved progress in the preferences store: name, type and the value an absent entry
// reads as. Yes/no entries hold 3 for yes; per-car and per-level entries append the decimal index to a base name
// ("Car0", "HealthUpgrade2", "BestRecord1"). Components read an entry when they need it and write it back at once;
// nothing caches an entry across scenes. Entries used as an index or kept in a range have one checked read each
// (ReadIndex, ReadInRange): a stored value outside them is logged and never used as it is.
#include <string>
#include <string_view>

namespace engine {
class Preferences;
}

namespace SavedProgress {

inline constexpr int kYes = 3;
inline constexpr int kNo = 0;

struct IntEntry {
    std::string_view name;
    int absent = 0;
};

struct FloatEntry {
    std::string_view name;
    float absent = 0.f;
};

// A per-car or per-level entry: the base name followed by the index.
struct IntSeries {
    std::string_view base;
    std::string operator()(int index) const { return std::string(base) + std::to_string(index); }
};
struct FloatSeries {
    std::string_view base;
    std::string operator()(int index) const { return std::string(base) + std::to_string(index); }
};

inline constexpr IntEntry TotalCoins{"TotalCoins"};
inline constexpr IntEntry CarID{"CarID"};
inline constexpr IntSeries Car{"Car"};                       // kYes = owned
inline constexpr IntSeries HealthUpgrade{"HealthUpgrade"};
inline constexpr IntSeries SpeedUpgrade{"SpeedUpgrade"};
inline constexpr IntSeries BoostUpgrade{"BoostUpgrade"};
inline constexpr IntEntry LevelID{"LevelID"};
inline constexpr FloatSeries BestRecord{"BestRecord"};       // display units; absent: no record
inline constexpr IntEntry Difficulty{"Difficulty"};          // 0 … 3
inline constexpr IntEntry RealisticControl{"RealisticControl"};  // kYes = Realistic, else Simple
inline constexpr FloatEntry MaxSteer{"MaxSteer"};
inline constexpr FloatEntry TimeScale{"TimeScale"};          // absent (0.0) means 2.0 to its readers
inline constexpr IntEntry Music{"Music"};
inline constexpr FloatEntry MusicVolume{"MusicVolume"};
inline constexpr IntEntry Effect{"Effect"};
inline constexpr IntEntry Quality{"Quality"};
inline constexpr FloatEntry NativeWidth{"NativeWidth"};
inline constexpr FloatEntry NativeHeight{"NativeHeight"};
inline constexpr IntEntry FirstRun{"FirstRun"};
inline constexpr IntEntry Aspect{"Aspect"};
inline constexpr IntEntry FirstHelp{"FirstHelp"};

inline constexpr int kMinDifficulty = 0;
inline constexpr int kMaxDifficulty = 3;

// The engine's preferences store of the running game.
engine::Preferences& Store();

int Get(IntEntry entry);
void Set(IntEntry entry, int value);
float Get(FloatEntry entry);
void Set(FloatEntry entry, float value);
int Get(IntSeries series, int index);
void Set(IntSeries series, int index, int value);
float Get(FloatSeries series, int index);
void Set(FloatSeries series, int index, float value);
inline bool IsYes(int value) { return value == kYes; }
inline bool IsYes(IntEntry entry) { return IsYes(Get(entry)); }

// An entry used as an index into a list of count entries ("CarID" into the car list, "LevelID" into the level
// list): a stored value outside 0 … count − 1 is logged as a warning naming the reader and reads as 0, the first
// entry. Nothing is written back; the next choice of the player overwrites it.
int ReadIndex(IntEntry entry, int count, std::string_view reader);
// An entry with a range ("Difficulty"): a stored value outside min … max is logged and clamped into it.
int ReadInRange(IntEntry entry, int min, int max, std::string_view reader);
inline int ReadDifficulty(std::string_view reader) { return ReadInRange(Difficulty, kMinDifficulty, kMaxDifficulty, reader); }
// An upgrade level of a car, 0 … levels (the length of its price list): outside it is logged and clamped.
int ReadLevel(IntSeries series, int car, int levels, std::string_view reader);

// Adds to "TotalCoins" (a negative amount takes away), stopping at the int range instead of wrapping; answers the
// new balance.
int AddCoins(int amount);

// The game speed to restore after a pause or the finish: "TimeScale", or 2.0 when it reads 0.
float GameTimeScale();

// Writes the first-run values in their fixed order when "FirstRun" is not yet kYes; answers whether it did.
bool WriteFirstRunValues();

}  // namespace SavedProgress
