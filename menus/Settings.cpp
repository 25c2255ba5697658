/*
 * Connects the settings controls to the saved progress. Start fills each control without
 * notifying, so showing a value does not count as a change, and the Set_ methods write changes
 * back. The two switches share one routine that saves at the end of the frame, while quality and
 * volume are saved at once.
 */
#include "menus/Settings.h"

#include <string>

#include "engine/Engine.h"
#include "engine/Preferences.h"
#include "engine/Screen.h"

void Settings::Start() {
    if (engine::Toggle* t = Music.Get()) t->SetIsOnWithoutNotify(SavedProgress::IsYes(SavedProgress::Music));
    if (engine::Toggle* t = Effect.Get()) t->SetIsOnWithoutNotify(SavedProgress::IsYes(SavedProgress::Effect));
    if (engine::Dropdown* d = qualityDrop.Get()) {
        engine::Quality& quality = engine::Engine::Get().GetQuality();
        // The options go in before a value is set, so the value has a list to refer to.
        d->SetOptions(quality.Names());
        // The engine does not keep its level between runs: a saved choice is put back in use, and before the
        // player has chosen one the dropdown shows the level the project starts with.
        if (SavedProgress::Store().HasKey(std::string(SavedProgress::Quality.name))) {
            d->SetValueWithoutNotify(SavedProgress::Get(SavedProgress::Quality));
            // The engine takes the level from the dropdown, not from the store, so both agree on
            // what is in use.
            quality.SetLevel(d->Value());
        } else {
            d->SetValueWithoutNotify(quality.Level());
        }
    }
    if (engine::Slider* s = musicVolume.Get()) s->SetValueWithoutNotify(SavedProgress::Get(SavedProgress::MusicVolume));
}

// Both parameters are taken by value because the routine goes on after its caller has returned.
// The Ref is resolved only after the wait, when the toggle may be gone.
engine::Routine Settings::SaveSwitch(engine::Ref<engine::Toggle> toggle, SavedProgress::IntEntry entry) {
    co_await engine::WaitFrameEnd{};
    if (engine::Toggle* t = toggle.Get()) SavedProgress::Set(entry, t->IsOn() ? SavedProgress::kYes : SavedProgress::kNo);
}

void Settings::Set_Music() { StartRoutine(SaveSwitch(Music, SavedProgress::Music), "save_Music"); }

void Settings::Set_Effect() { StartRoutine(SaveSwitch(Effect, SavedProgress::Effect), "save_Effect"); }

void Settings::SetQualityLevel() {
    engine::Dropdown* d = qualityDrop.Get();
    if (!d) return;
    SavedProgress::Set(SavedProgress::Quality, d->Value());
    engine::Engine::Get().GetQuality().SetLevel(d->Value());
}

void Settings::Set_MusicVolume() {
    if (engine::Slider* s = musicVolume.Get()) SavedProgress::Set(SavedProgress::MusicVolume, s->Value());
}
