#pragma once
// The command line of velora: the options of a run, read from the arguments; a bad option is a UsageError whose
// message names the flag and what was expected.
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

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
    bool glEs = false;             // --gl es: the window draws on an OpenGL ES 3.0 context, as on a phone
    bool autopilot = false;        // drive every race that loads and end the run when one is finished
    bool debugKeys = false;        // the garage's debug keys (H deletes every saved entry, E adds coins) act
    bool mobile = false;           // the race's touch controls from the start, as on a phone
    std::optional<float> webTimeout;  // the web request queue's time-out in seconds, in place of the scene's
    bool realtime = false;         // a headless or screenshot run paced to the wall clock (for runs against a server)
    bool debugLog = false;         // --log-level debug: the log's debug lines are written too
    // --platform: the platform the ad component creates in place of the launch scene's choice ("android": the
    // Android bridge, "minigame": the desktop mini-game platform); empty: the scene's. miniGameKind: the
    // GamePlatform kind given as --platform minigame:KIND (empty: the scene's kind).
    std::string platform;
    // --resource-mode: the resource loader's mode in place of the launch scene's (0 package, 1 updatable).
    std::optional<int> resourceMode;
    // --network: what the device reports about its internet connection ("lan", "carrier", "none"); --runtime-
    // platform: the platform the run stands in for ("Android", "IOS", "Windows", "MacOS", "Linux").
    std::string network = "lan";
    std::string runtimePlatform = "Android";
    std::string miniGameKind;
    // A Java host inside the process: the class path of the JVM, the host class it creates, further JVM options.
    std::string hostJvmClassPath;
    std::string hostClass;
    std::vector<std::string> hostJvmOptions;
};

RunnerOptions ParseOptions(const std::vector<std::string>& args);
std::filesystem::path DefaultDataDir();

}  // namespace velora
