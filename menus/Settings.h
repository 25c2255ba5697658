#pragma once
// The settings menu: the music and sound-effects switches, the graphics quality and the music volume, shown from
// the saved progress when the menu starts and saved when the player changes them. The switches are saved at the
// end of the frame they change in. The music settings take effect when the music object is next created (the
// music starter, SettingsLoader); the quality switches the engine's level at once; nothing else reads "Effect".
// Showing the stored values writes nothing back; a saved quality is put back in use when the menu starts.
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/UI/Dropdown.h"
#include "engine/UI/Slider.h"
#include "engine/UI/Toggle.h"
#include "menus/progress/SavedProgress.h"

class Settings : public engine::Component {
public:
    engine::Ref<engine::Toggle> Music;
    engine::Ref<engine::Toggle> Effect;
    engine::Ref<engine::Dropdown> qualityDrop;  // options: the engine's quality levels, in their order
    engine::Ref<engine::Slider> musicVolume;

    void Start() override;

    void Set_Music();
    void Set_Effect();
    void SetQualityLevel();
    void Set_MusicVolume();

private:
    engine::Routine SaveSwitch(engine::Ref<engine::Toggle> toggle, SavedProgress::IntEntry entry);
};
