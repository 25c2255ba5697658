// The input script's wait lines: a wait holds the lines after it until an active object is at its path, the
// lines after it count their time from that moment, and it comes after every line before it.
#include "app/InputScript.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Engine.h"
#include "engine/SceneObject.h"

namespace {

std::vector<velora::ScriptAction> Script(const std::string& text) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() / ("velora_script_" + std::to_string(::getpid()) + ".jsonl");
    std::ofstream(file) << text;
    auto actions = velora::ReadScript(file.string());
    std::filesystem::remove(file);
    return actions;
}

TEST(InputScriptTest, AWaitHoldsTheRestUntilItsObjectIsThereAndTheirTimesCountFromThen) {
    engine::Engine engine(engine::EngineOptions{VELORA_SOURCE_DIR "/assets", ""});
    engine::SceneObject* panel = engine.CreateObject("Panel");
    panel->SetActive(false);
    velora::ScriptPlayer player(Script("{\"at\": 0.5, \"key\": \"A\", \"down\": true}\n"
                                       "{\"at\": 1.0, \"wait\": \"Panel\"}\n"
                                       "{\"at\": 0.25, \"quit\": true}\n"));
    player.Advance(engine, 0.5);
    engine.Frame(0.01);
    EXPECT_TRUE(engine.GetInput().GetKey("A"));
    player.Advance(engine, 5.0);
    EXPECT_FALSE(engine.QuitRequested()) << "held: no panel yet";
    EXPECT_FALSE(player.Done());
    panel->SetActive(true);
    player.Advance(engine, 6.0);   // the wait is met now
    player.Advance(engine, 6.2);
    EXPECT_FALSE(engine.QuitRequested());
    player.Advance(engine, 6.25);
    EXPECT_TRUE(engine.QuitRequested());
    EXPECT_TRUE(player.Done());
}

TEST(InputScriptTest, AWaitComesAfterEveryLineBeforeIt) {
    engine::Engine engine(engine::EngineOptions{VELORA_SOURCE_DIR "/assets", ""});
    engine.CreateObject("Panel");
    const auto actions = Script("{\"at\": 2.0, \"key\": \"A\", \"down\": true}\n"
                                "{\"at\": 0.0, \"wait\": \"Panel\"}\n"
                                "{\"at\": 1.0, \"quit\": true}\n");
    ASSERT_EQ(actions.size(), 3u);
    EXPECT_EQ(actions[1].kind, velora::ScriptAction::Kind::Wait);
    velora::ScriptPlayer player(actions);
    player.Advance(engine, 1.0);
    EXPECT_FALSE(engine.QuitRequested()) << "the wait waits for the key line at 2";
    player.Advance(engine, 2.0);   // the key, then the wait, met at once
    player.Advance(engine, 2.9);
    EXPECT_FALSE(engine.QuitRequested());
    player.Advance(engine, 3.0);
    EXPECT_TRUE(engine.QuitRequested());
}

}  // namespace
