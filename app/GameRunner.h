#pragma once
// The headless runner: command-line options, the input script and the simulated-clock main loop.
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {
class Engine;
}

namespace velora {

// A bad option, file or script line; the message says which and what was expected.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct PrefArgument {
    enum class Kind { Int, Float, String } kind;
    std::string key;
    std::string text;  // as given
    // The value read from text, for the int and float kinds.
    int intValue = 0;
    float floatValue = 0.f;
};

struct RunnerOptions {
    bool headless = false;
    std::filesystem::path dataDir;
    std::optional<double> seconds;
    std::optional<long long> frames;
    double fps = 60;
    std::string scene;
    std::string scriptFile;
    std::vector<PrefArgument> prefs;
    std::string traceFile;
    std::string buildInfoFile;     // replaces the shipped BuildInfo text for this run
    std::string miniGameInfoFile;  // replaces the shipped MiniGameInfo text for this run
    std::string screenshotFile;    // a windowed run that writes the frame drawn at screenshotAt and exits
    std::optional<double> screenshotAt;
    bool autopilot = false;        // drive the race and end the run when it is finished
    // A Java host inside the process: the class path of the JVM, the host class it creates, further JVM options.
    std::string hostJvmClassPath;
    std::string hostClass;
    std::vector<std::string> hostJvmOptions;
};

RunnerOptions ParseOptions(const std::vector<std::string>& args);
std::filesystem::path DefaultDataDir();

struct ScriptAction {
    int line = 0;
    double at = 0;
    enum class Kind { Key, Axis, Message, Call, Quit, Click } kind;
    std::string name;      // key, axis, or the path of the object to click
    bool down = false;
    float value = 0;
    std::vector<std::string> message;  // object, method, text
    std::string componentType, method;
    nlohmann::json args = nlohmann::json::array();
};

// Reads one JSON object per line; blank lines are skipped. Actions come back ordered by time (stable).
std::vector<ScriptAction> ReadScript(const std::string& file);

// What shows a run to a player (the window); without one the run is headless. The runner calls it around the
// frames on the engine it made.
class FrontEnd {
public:
    virtual ~FrontEnd() = default;
    // Once the engine is made, before the first scene loads. Throws FrontEndError when it cannot start.
    virtual void Attach(engine::Engine& engine) = 0;
    // At the start of every frame, before input applies what was queued.
    virtual void FrameStart() = 0;
    // How long the next frame lasts in real time; simulated is 1 / --fps.
    virtual double NextDelta(double simulated) = 0;
    // After every frame: draw and show it. It may ask the engine to quit.
    virtual void FrameEnd() = 0;
    // Before the engine goes.
    virtual void Detach() = 0;
};

// A front end that cannot start; the message is one line saying why.
class FrontEndError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

int RunHeadless(const RunnerOptions& options);
// The same run shown by a front end (null: headless).
int RunGame(const RunnerOptions& options, FrontEnd* frontEnd);

}  // namespace velora
