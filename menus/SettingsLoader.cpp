#include "menus/SettingsLoader.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/AudioSource.h"
#include "engine/Engine.h"
#include "engine/Render/Camera.h"
#include "menus/progress/SavedProgress.h"

void SettingsLoader::ApplyNativeAspect() {
    const float width = SavedProgress::Get(SavedProgress::NativeWidth);
    const float height = SavedProgress::Get(SavedProgress::NativeHeight);
    if (!(width > 0.f && height > 0.f)) return;  // not captured yet: no aspect from 0 / 0
    if (engine::Camera* camera = engine::Camera::Main()) camera->aspect = width / height;
}

engine::SceneObject* SettingsLoader::MusicObject() { return engine::Engine::Get().Find(kMusicObjectName); }

void SettingsLoader::Start() {
    ApplyNativeAspect();
    StartRoutine(StartMusic(), "StartMusic");
}

engine::Routine SettingsLoader::StartMusic() {
    co_await engine::WaitFrameEnd{};
    if (!SavedProgress::IsYes(SavedProgress::Music) || MusicObject() || !musicPrefab) co_return;
    engine::Engine& engine = engine::Engine::Get();
    engine::SceneObject* music = engine.Clone(*musicPrefab, glm::vec3(0.f), glm::quat(1.f, 0.f, 0.f, 0.f));
    music->SetName(kMusicObjectName);
    engine.DontDestroyOnLoad(music);
    if (auto* source = music->GetComponent<engine::AudioSource>())
        source->SetVolume(SavedProgress::Get(SavedProgress::MusicVolume));
}
