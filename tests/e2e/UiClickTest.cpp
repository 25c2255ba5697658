// A scripted click through the real binary: the runner clicks the centre of an object's rect, and whatever is on
// top there gets it; clicks on paths that lead nowhere are logged with their script line.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/Emulator.h"

extern char** environ;

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Runs the game over the UI fixture assets; returns the exit status.
int RunOnFixtures(const std::vector<std::string>& args, const fs::path& dir) {
    // Variables starting with VELORA_ are left out, so settings in the caller's shell cannot
    // change the run; the assets folder is then the only one set.
    std::vector<std::string> envText;
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("VELORA_", 0) != 0) envText.emplace_back(*e);
    envText.push_back("VELORA_ASSETS=" VELORA_FIXTURES_DIR "/ui/assets");
    std::vector<std::string> argvText{VELORA_BINARY};
    argvText.insert(argvText.end(), args.begin(), args.end());
    argvText = support::EmulatedCommand(std::move(argvText));
    // The pointers lead into the strings of argvText and envText, so both must be complete by now:
    // a later push_back could move the strings and leave them dangling. Both arrays need the
    // closing null.
    std::vector<char*> argv, envp;
    for (auto& a : argvText) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const fs::path err = dir / "stderr.txt";
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    // posix_spawnp returns the error number itself instead of setting errno, hence strerror(rc).
    int rc = posix_spawnp(&pid, argvText.front().c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        ADD_FAILURE() << "cannot start " << VELORA_BINARY << ": " << std::strerror(rc);
        // As a wait status, -1 does not satisfy WIFEXITED, so the caller's check fails too.
        return -1;
    }
    int status = 0;
    // A signal can interrupt the wait, which is then simply repeated.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // The raw wait status, to be read with WIFEXITED and WEXITSTATUS.
    return status;
}

TEST(UiClickTest, AScriptedClickReachesTheTopmostWidget) {
    // The process id keeps test processes running at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("velora_ui_click_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // Back/Covered lies under Front/Pause, whose canvas sorts higher though it comes first in the scene.
    std::ofstream(dir / "click.jsonl") << "{\"at\": 0.1, \"click\": \"Back/Covered\"}\n"
                                          "{\"at\": 0.2, \"click\": \"Back/Speed\"}\n"
                                          "{\"at\": 0.3, \"click\": \"Back/Nowhere\"}\n"
                                          "{\"at\": 0.4, \"click\": \"Game\"}\n"
                                          "{\"at\": 0.5, \"quit\": true}\n";
    const int status = RunOnFixtures({"--headless", "--data-dir", (dir / "data").string(), "--scene", "Click", "--script",
                                      (dir / "click.jsonl").string(), "--trace", (dir / "trace.jsonl").string()},
                                     dir);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;

    std::vector<json> wanted;
    std::ifstream trace(dir / "trace.jsonl");
    for (std::string line; std::getline(trace, line);) {
        json j = json::parse(line);
        const std::string type = j["type"];
        // Three kinds of line are reduced to one shape, with what holding the object, the value or
        // the text, so that a single comparison covers content and order.
        if (type == "click" || type == "timescale" || (type == "log" && j["level"] == "error"))
            wanted.push_back({{"frame", j["frame"]}, {"type", type}, {"what", type == "click" ? j["object"] : type == "timescale" ? j["value"] : j["text"]}});
    }
    // At 60 frames a second, 0.1 s is frame 6 and 0.2 s is frame 12. The later clicks keep to
    // these frames although the time scale has become 0 and then 2, so script times do not follow
    // the time scale.
    const std::vector<json> expected{
        {{"frame", 6}, {"type", "click"}, {"what", "Front/Pause"}},
        {{"frame", 6}, {"type", "timescale"}, {"what", 0.0}},  // its onClick: PauseGame
        {{"frame", 12}, {"type", "click"}, {"what", "Back/Speed"}},
        {{"frame", 12}, {"type", "timescale"}, {"what", 2.0}},  // SetGameSpeed(2)
        {{"frame", 18}, {"type", "log"}, {"what", "Script line 3: click Back/Nowhere: no active object at that path"}},
        {{"frame", 24}, {"type", "log"}, {"what", "Script line 4: click Game: the object has no rect (no UI.RectTransform)"}},
    };
    // Comparing the dumped text is stricter than comparing values, since 0.0 and 0 print
    // differently. Object keys are sorted, so the order in which members are written above does
    // not matter.
    EXPECT_EQ(json(wanted).dump(1), json(expected).dump(1));
    // With an error_code, a failed clean-up does not throw and so cannot fail the test.
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
