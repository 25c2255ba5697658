#include "menus/progress/SavedProgress.h"

#include "engine/Engine.h"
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
