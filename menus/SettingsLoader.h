#pragma once
// The music starter, placed in every game scene: when the scene starts it sets the main camera's aspect ratio
// from the captured screen size ("NativeWidth" / "NativeHeight") and, at the end of that frame, if music is on
// and no music object exists yet, creates one from musicPrefab, named "LevelMusic(Clone)", keeps it across scene
// loads and sets its volume to "MusicVolume". A music object that already plays keeps its volume; the garage
// destroys it when it starts, so the next starter creates it with the saved settings.
#include "engine/Routine.h"

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/SceneObject.h"

class SettingsLoader : public engine::Component {
public:
    engine::Ref<engine::SceneObject> musicPrefab;  // an object with an audio source playing the music

    static constexpr const char* kMusicObjectName = "LevelMusic(Clone)";

    void Start() override;

    // The main camera's aspect from the captured screen size; while none is captured (either entry 0) the camera
    // keeps following the screen.
    static void ApplyNativeAspect();
    // The music object kept across scene loads, if there is one.
    static engine::SceneObject* MusicObject();

private:
    engine::Routine StartMusic();
};
