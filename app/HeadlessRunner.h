#pragma once
// The headless runner: command-line options, the input script and the simulated-clock main loop.
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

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

int RunHeadless(const RunnerOptions& options);

}  // namespace velora
