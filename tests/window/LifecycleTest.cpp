// The application leaving the player and coming back, as a phone's app and a desktop window do it, through SDL's
// own events on the game's window: the shipped first level pauses through its pause menu, the sound is held, the
// preferences are in the store's main file; back in the foreground the race waits, paused, for the player. A
// phone's back button pauses as Escape does.
#include <SDL.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>

#include "app/ApplicationTypes.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/Physics/BulletPhysics.h"
#include "engine/Preferences.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "engine/Window/Window.h"
#include "menus/PauseMenu.h"
#include "menus/progress/SavedProgress.h"

namespace {

namespace fs = std::filesystem;

// A sound card that keeps what it was told: which voices sound now.
class RecordingAudio final : public engine::AudioBackend {
public:
    explicit RecordingAudio(std::map<engine::VoiceId, bool>& sounding) : m_sounding(sounding) {}
    std::string_view Name() const override { return "recording"; }
    void Start(engine::VoiceId v, const std::shared_ptr<const engine::AudioClip>&, double, bool, float, float) override {
        m_sounding[v] = true;
    }
    void Stop(engine::VoiceId v) override { m_sounding.erase(v); }
    void Pause(engine::VoiceId v) override { m_sounding[v] = false; }
    void Resume(engine::VoiceId v) override { m_sounding[v] = true; }
    void SetLevel(engine::VoiceId, float, float) override {}

private:
    std::map<engine::VoiceId, bool>& m_sounding;
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) GTEST_SKIP() << "no display (DISPLAY is not set) and no xvfb-run to make one";
        dataDir = fs::temp_directory_path() / ("velora-lifecycle-" + std::to_string(::getpid()));
        fs::remove_all(dataDir);
        fs::create_directories(dataDir);
        VeloraGame::RegisterApplicationTypes();
        engine::EngineOptions o;
        o.assetsDir = VELORA_SOURCE_DIR "/assets";
        o.dataDir = dataDir;
        o.resourceDirs = {VELORA_SOURCE_DIR "/config", o.assetsDir};
        engine = std::make_unique<engine::Engine>(o);
        engine->SetPhysics(std::make_unique<engine::BulletPhysics>(*engine));
        engine->SetAudio(std::make_unique<RecordingAudio>(sounding));
        engine::WindowOptions w;
        w.visible = false;
        w.vsync = false;
        window = engine::Window::Open(*engine, w);
        engine->SetFrameStartHook([this] { window->PumpEvents(); });
        SavedProgress::Set(SavedProgress::Difficulty, 1);
        SavedProgress::Set(SavedProgress::FirstHelp, SavedProgress::kYes);
        ASSERT_TRUE(engine->Scenes().LoadSceneNow("Level1"));
        Run(2.0);  // under way
    }
    void TearDown() override {
        if (engine) engine->SetFrameStartHook(nullptr);
        window.reset();
        engine.reset();
        fs::remove_all(dataDir);
    }
    void Run(double seconds) {
        for (int i = 0; i < int(seconds * 60); ++i) {
            engine->Frame(1.0 / 60);
            window->Draw();
        }
    }
    static void Send(Uint32 type) {
        SDL_Event e{};
        e.type = type;
        SDL_PushEvent(&e);
    }
    static void SendWindow(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        SDL_PushEvent(&e);
    }
    static void SendKey(Uint32 type, SDL_Keycode key) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = key;
        SDL_PushEvent(&e);
    }
    bool PausePanelShown() {
        auto* menu = engine->FindObjectOfType<PauseMenu>();
        return menu && menu->pauseMenu && menu->pauseMenu->ActiveInHierarchy();
    }
    size_t Sounding() const {
        size_t n = 0;
        for (auto& [voice, on] : sounding) n += on;
        return n;
    }
    float CarZ() { return engine->FindWithTag("Player")->GetTransform().Position().z; }

    fs::path dataDir;
    std::map<engine::VoiceId, bool> sounding;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::Window> window;
};

TEST_F(LifecycleTest, ThePhonesBackgroundPausesTheRaceHoldsTheSoundAndSavesThePreferences) {
    ASSERT_NE(engine->FindWithTag("Player"), nullptr);
    ASSERT_GT(engine->GetTime().TimeScale(), 0.f);
    ASSERT_FALSE(PausePanelShown());
    ASSERT_GT(Sounding(), 0u) << "the level's music plays";
    const size_t voices = engine->GetAudio().VoiceCount();
    engine->Prefs().SetFloat("BestRecord0", 42.5f);  // the journal holds it until it is folded back

    Send(SDL_APP_WILLENTERBACKGROUND);
    Send(SDL_APP_DIDENTERBACKGROUND);
    Run(1.0 / 60);
    EXPECT_TRUE(engine->ApplicationPaused());
    EXPECT_EQ(engine->GetTime().TimeScale(), 0.f) << "frozen";
    EXPECT_TRUE(PausePanelShown()) << "through the pause menu";
    EXPECT_TRUE(window->Away());
    EXPECT_EQ(Sounding(), 0u) << "silent";
    EXPECT_EQ(engine->GetAudio().VoiceCount(), voices) << "held, not stopped";
    // On disk: the store's main file alone has the write (the journal is folded back and emptied).
    const fs::path db = dataDir / "prefs.db", copy = dataDir / "copy" / "prefs.db";
    EXPECT_EQ(fs::exists(db.string() + "-wal") ? fs::file_size(db.string() + "-wal") : 0u, 0u);
    fs::create_directories(copy.parent_path());
    fs::copy_file(db, copy);
    EXPECT_EQ(engine::Preferences(copy).GetFloat("BestRecord0"), 42.5f);

    const float z = CarZ();
    Run(1.0);
    EXPECT_EQ(CarZ(), z) << "nothing moves in the background";

    Send(SDL_APP_WILLENTERFOREGROUND);
    Send(SDL_APP_DIDENTERFOREGROUND);
    Run(1.0);
    EXPECT_FALSE(engine->ApplicationPaused());
    EXPECT_FALSE(window->Away());
    EXPECT_GT(Sounding(), 0u) << "the music goes on";
    EXPECT_EQ(engine->GetTime().TimeScale(), 0.f) << "the race waits for the player";
    EXPECT_TRUE(PausePanelShown());
    EXPECT_EQ(CarZ(), z);

    engine->FindObjectOfType<PauseMenu>()->Resume();
    Run(0.5);
    EXPECT_GT(engine->GetTime().TimeScale(), 0.f);
    EXPECT_GT(CarZ(), z + 1.f) << "driving again";
}

// A desktop's ways of leaving: the window minimised, or another window taking the focus; each pauses the race,
// which waits when the window is back. The back button pauses as Escape does.
TEST_F(LifecycleTest, MinimisingFocusLossAndTheBackButtonPauseTheRace) {
    auto resume = [&] {
        engine->FindObjectOfType<PauseMenu>()->Resume();
        Run(0.1);
        ASSERT_GT(engine->GetTime().TimeScale(), 0.f);
        ASSERT_FALSE(PausePanelShown());
    };
    struct Case {
        const char* what;
        Uint8 leave, back;
    };
    for (const Case& c : {Case{"minimised", SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED},
                          Case{"focus lost", SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED}}) {
        SCOPED_TRACE(c.what);
        SendWindow(c.leave);
        Run(0.1);
        EXPECT_TRUE(engine->ApplicationPaused());
        EXPECT_EQ(Sounding(), 0u);
        EXPECT_TRUE(PausePanelShown());
        EXPECT_EQ(engine->GetTime().TimeScale(), 0.f);
        SendWindow(c.back);
        Run(0.1);
        EXPECT_FALSE(engine->ApplicationPaused());
        EXPECT_GT(Sounding(), 0u);
        EXPECT_TRUE(PausePanelShown()) << "waits for the player";
        resume();
    }

    SendKey(SDL_KEYDOWN, SDLK_AC_BACK);
    Run(1.0 / 60);
    SendKey(SDL_KEYUP, SDLK_AC_BACK);
    Run(1.0 / 60);
    EXPECT_TRUE(PausePanelShown()) << "the back button";
    EXPECT_EQ(engine->GetTime().TimeScale(), 0.f);
    EXPECT_FALSE(engine->ApplicationPaused()) << "a key, not the app leaving";
    EXPECT_GT(Sounding(), 0u);
}

}  // namespace
