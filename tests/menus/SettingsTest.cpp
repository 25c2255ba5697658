// The settings panel and the music starter on the shipped scenes: one music object across scene loads with its
// volume set only when it is made, none with music off, the garage starting it afresh; the switches, quality and
// volume saved and shown again; the camera aspect from the captured screen size.
#include <gtest/gtest.h>

#include <string>

#include "engine/AudioSource.h"
#include "engine/Render/Camera.h"
#include "engine/Scene.h"
#include "engine/UI/Dropdown.h"
#include "engine/UI/Slider.h"
#include "engine/UI/Toggle.h"
#include "menus/GarageTestSupport.h"
#include "menus/SettingsLoader.h"

using garagetest::GarageWorld;
namespace path = garagetest::path;

namespace {

int MusicObjects(GarageWorld& w) {
    int n = 0;
    w.engine.ForEachLiveObject([&](engine::SceneObject& o) { n += o.Name() == SettingsLoader::kMusicObjectName; }, true);
    return n;
}

float MusicVolume() {
    engine::SceneObject* music = SettingsLoader::MusicObject();
    return music ? music->GetComponent<engine::AudioSource>()->volume : -1.f;
}

TEST(SettingsLoaderTest, OneMusicObjectSurvivesTheRacesAndTheGarageStartsItAfresh) {
    GarageWorld w;
    w.Load("Garage");  // a first run: music on at volume 1
    w.Run(1);
    ASSERT_EQ(MusicObjects(w), 1);
    engine::SceneObject* music = SettingsLoader::MusicObject();
    EXPECT_EQ(music->GetScene(), &w.engine.Scenes().Persistent()) << "kept across scene loads";
    EXPECT_TRUE(music->GetComponent<engine::AudioSource>()->IsPlaying());
    EXPECT_FLOAT_EQ(MusicVolume(), 1.f);

    // A volume change does not reach the music that plays; two races in a row keep the one object.
    w.Prefs().SetFloat("MusicVolume", 0.25f);
    engine::Ref<engine::SceneObject> first(music);
    for (const char* level : {"Level1", "Level2"}) {
        w.Load(level);
        w.Run(1);
        EXPECT_EQ(MusicObjects(w), 1) << level;
        EXPECT_TRUE(first) << level;
        EXPECT_FLOAT_EQ(MusicVolume(), 1.f) << level;
    }
    // The garage stops it and its own music starter makes a new one with the saved volume.
    w.Load("Garage");
    w.Run(1);
    EXPECT_FALSE(first);
    EXPECT_EQ(MusicObjects(w), 1);
    EXPECT_FLOAT_EQ(MusicVolume(), 0.25f);
}

TEST(SettingsLoaderTest, WithMusicOffNoMusicObjectIsEverMade) {
    GarageWorld w;
    w.Prefs().SetInt("FirstRun", 3);
    w.Prefs().SetInt("Music", 0);
    for (const char* scene : {"Garage", "Level1", "Level2", "Garage"}) {
        w.Load(scene);
        w.Run(2);
        EXPECT_EQ(MusicObjects(w), 0) << scene;
    }
}

// In a race the camera's shake sets its own aspect (1.775) when it starts; the music starter, which starts after
// it, puts the captured proportions in its place, and leaves it while there are none (no 0 / 0).
TEST(SettingsLoaderTest, TheCameraAspectComesFromTheCapturedSizeOnceThereIsOne) {
    struct Case {
        float width, height;
        float aspect;
    };
    for (const Case& c : {Case{2400, 1080, 2400.f / 1080}, Case{0, 0, 1.775f}, Case{1600, 0, 1.775f}}) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        GarageWorld w;
        if (c.width) w.Prefs().SetFloat("NativeWidth", c.width);
        if (c.height) w.Prefs().SetFloat("NativeHeight", c.height);
        w.Load("Level1");
        ASSERT_NE(engine::Camera::Main(), nullptr);
        EXPECT_FLOAT_EQ(engine::Camera::Main()->aspect, c.aspect);
    }
}

TEST(SettingsTest, ThePanelShowsTheSavedSettingsAndSavesWhatThePlayerChanges) {
    const std::string music = path::kSettings + "/MusicToggle", effect = path::kSettings + "/EffectToggle";
    const std::string quality = path::kSettings + "/QualityDrop", volume = path::kSettings + "/VolumeSlider";
    GarageWorld w;
    w.Load("Garage");
    ASSERT_TRUE(w.Click("Canvas/TopBar/SettingsButton"));
    ASSERT_TRUE(w.Shown(path::kSettings));
    EXPECT_TRUE(w.Shown("Canvas/Backdrop")) << "the pop-up's backdrop comes with it";
    EXPECT_TRUE(w.Object(music).GetComponent<engine::Toggle>()->IsOn()) << "music on after the first run";
    EXPECT_FALSE(w.Object(effect).GetComponent<engine::Toggle>()->IsOn());
    engine::Dropdown& drop = *w.Object(quality).GetComponent<engine::Dropdown>();
    EXPECT_EQ(drop.Options(), w.engine.GetQuality().Names()) << "the project's quality levels";
    EXPECT_EQ(drop.Value(), w.engine.GetQuality().Level()) << "none chosen yet: the level in use";
    EXPECT_FALSE(w.Prefs().HasKey("Quality")) << "showing it writes nothing";

    // The switches are saved at the end of the frame they change in.
    ASSERT_TRUE(w.Click(music));
    EXPECT_EQ(w.Prefs().GetInt("Music"), 0);
    ASSERT_TRUE(w.Click(effect));
    EXPECT_EQ(w.Prefs().GetInt("Effect"), 3);
    drop.Choose(1);
    EXPECT_EQ(w.Prefs().GetInt("Quality"), 1);
    EXPECT_EQ(w.engine.GetQuality().Level(), 1);
    w.Object(volume).GetComponent<engine::Slider>()->SetValue(0.4f);
    EXPECT_FLOAT_EQ(w.Prefs().GetFloat("MusicVolume"), 0.4f);
    EXPECT_FLOAT_EQ(MusicVolume(), 1.f) << "the music playing keeps its volume";
    ASSERT_TRUE(w.Click(path::kSettings + "/CloseButton"));
    EXPECT_FALSE(w.Shown(path::kSettings));
    EXPECT_FALSE(w.Shown("Canvas/Backdrop"));

    // The next visit shows them again, puts the quality back in use, and starts no music.
    w.engine.GetQuality().SetLevel(3);
    w.Load("Garage");
    w.Run(1);
    EXPECT_EQ(MusicObjects(w), 0) << "music off: silence from this garage visit on";
    EXPECT_EQ(w.engine.GetQuality().Level(), 1);
    w.Menu().SetTrue(path::kSettings);
    w.Run(1);
    EXPECT_FALSE(w.Object(music).GetComponent<engine::Toggle>()->IsOn());
    EXPECT_TRUE(w.Object(effect).GetComponent<engine::Toggle>()->IsOn());
    EXPECT_EQ(w.Object(quality).GetComponent<engine::Dropdown>()->Value(), 1);
    EXPECT_FLOAT_EQ(w.Object(volume).GetComponent<engine::Slider>()->Value(), 0.4f);
}

}  // namespace
