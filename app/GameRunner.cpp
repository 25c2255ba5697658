#include "app/GameRunner.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "app/ApplicationTypes.h"
#include "app/InputScript.h"
#include "app/RaceAutopilot.h"
#include "engine/Engine.h"
#include "engine/Host/JniHost.h"
#include "engine/Log.h"
#include "engine/Physics/BulletPhysics.h"
#include "engine/Preferences.h"
#include "engine/SceneManager.h"
#include "engine/Trace.h"
#include "frame/BuiltinDataComponent.h"
#include "engine/Application.h"
#include "framework/ResourceComponent.h"
#include "framework/WebRequestComponent.h"
#include "platform/AdComponent.h"

namespace velora {

namespace {

// The source tree's folders unless the environment names others (tests point VELORA_ASSETS at fixtures).
std::filesystem::path FolderSetting(const char* variable, const char* sourceFolder) {
    if (const char* env = std::getenv(variable); env && *env) return env;
    return std::filesystem::path(VELORA_SOURCE_DIR) / sourceFolder;
}
std::filesystem::path AssetsDir() { return FolderSetting("VELORA_ASSETS", "assets"); }
std::filesystem::path ConfigDir() { return FolderSetting("VELORA_CONFIG", "config"); }
std::filesystem::path PackageFile() {
    if (const char* env = std::getenv("VELORA_PACKAGE"); env && *env) return env;
#ifdef VELORA_PACKAGE_FILE
    return VELORA_PACKAGE_FILE;
#else
    return {};
#endif
}

std::shared_ptr<const engine::TextAsset> ReadTextFile(const std::string& flag, const std::string& file) {
    // A directory opens as a stream that reads nothing: it would pass for an empty text.
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) throw UsageError(flag + " " + file + ": cannot be read (a directory, not a file)");
    std::ifstream in(file, std::ios::binary);
    if (!in) throw UsageError(flag + " " + file + ": cannot be read (missing or not accessible)");
    auto asset = std::make_shared<engine::TextAsset>();
    asset->path = file;
    asset->name = std::filesystem::path(file).stem().string();
    std::ostringstream text;
    text << in.rdbuf();
    asset->text = text.str();
    return asset;
}

// Every entry of a JVM class path must exist: the JVM itself skips missing ones without a word.
void CheckClassPath(const std::string& classPath) {
    size_t start = 0;
    while (start <= classPath.size()) {
        size_t end = classPath.find(':', start);
        if (end == std::string::npos) end = classPath.size();
        const std::string entry = classPath.substr(start, end - start);
        std::error_code ec;
        if (!entry.empty() && !std::filesystem::exists(entry, ec))
            throw UsageError("--host-jvm " + classPath + ": the class path entry '" + entry + "' does not exist");
        start = end + 1;
    }
}

// Starts the JVM, creates the host class and makes it the engine's host; false (after an error line) when that
// cannot be done.
bool StartJvmHost(engine::Engine& engine, const RunnerOptions& options) {
    try {
        engine::StartJvm({options.hostJvmClassPath, options.hostJvmOptions});
        engine::CreateHostActivity(options.hostClass);
        engine.SetHost(std::make_unique<engine::JniHost>());
    } catch (const engine::JvmError& e) {
        engine::Log::Error("Host JVM (--host-jvm {0} --host-class {1}): {2}", options.hostJvmClassPath, options.hostClass,
                           e.what());
        return false;
    }
    engine::Log::Info("Host: {0}", engine.Host().Describe());
    return true;
}

// The trace of a run (--trace FILE, "-" for standard output): opened first, so that it sees everything from then
// on, and closed when the run is over.
class TraceSink {
public:
    explicit TraceSink(const std::string& file) {
        if (file.empty()) return;
        if (file == "-") {
            m_file = stdout;
        } else {
            m_file = std::fopen(file.c_str(), "w");
            if (!m_file) throw UsageError("--trace " + file + ": cannot be written");
            m_own = true;
        }
        engine::Trace::SetSink([out = m_file](const nlohmann::ordered_json& line) {
            std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
            std::fputs(text.c_str(), out);
            std::fputc('\n', out);
            std::fflush(out);
        });
    }
    ~TraceSink() {
        engine::Trace::SetSink(nullptr);
        if (m_own) std::fclose(m_file);
    }
    TraceSink(const TraceSink&) = delete;
    TraceSink& operator=(const TraceSink&) = delete;

private:
    std::FILE* m_file = nullptr;
    bool m_own = false;
};

// Every log line into the trace (a "log" line), while the run lasts; informational lines too while the
// informational output is off.
class LogIntoTrace {
public:
    LogIntoTrace()
        : m_sink(engine::Log::AddSink(
              [](engine::LogLevel level, std::string_view text) {
                  if (engine::Trace::Enabled())
                      engine::Trace::Emit("log", {{"level", engine::LogLevelName(level)}, {"text", std::string(text)}});
              },
              true)) {}
    ~LogIntoTrace() { engine::Log::RemoveSink(m_sink); }
    LogIntoTrace(const LogIntoTrace&) = delete;
    LogIntoTrace& operator=(const LogIntoTrace&) = delete;

private:
    int m_sink;
};

// Every change of the preferences store as a "prefs" trace line.
void TracePreferences(engine::Engine& engine) {
    engine.Prefs().SetObserver([](const engine::Preferences::Change& c) {
        if (!engine::Trace::Enabled()) return;
        nlohmann::json fields{{"op", std::string(c.op)}, {"key", std::string(c.key)}};
        if (c.kind) fields["kind"] = std::string(engine::Preferences::KindName(*c.kind));
        if (c.value)
            std::visit(
                [&](auto& v) {
                    // Floats are written as their shortest decimal (0.3, not 0.30000001192092896).
                    if constexpr (std::is_same_v<std::decay_t<decltype(v)>, float>)
                        fields["value"] = std::stod(fmt::format("{}", v));
                    else
                        fields["value"] = v;
                },
                *c.value);
        engine::Trace::Emit("prefs", std::move(fields));
    });
}

void WritePreferences(engine::Engine& engine, const std::vector<PrefArgument>& prefs) {
    for (auto& p : prefs) {
        switch (p.kind) {
            case PrefArgument::Kind::Int: engine.Prefs().SetInt(p.key, p.intValue); break;
            case PrefArgument::Kind::Float: engine.Prefs().SetFloat(p.key, p.floatValue); break;
            case PrefArgument::Kind::String: engine.Prefs().SetString(p.key, p.text); break;
        }
    }
}

// The scene the run starts in: --scene, else the first of the build list. Loads it and answers whether the run
// goes on; a scene that is not in the build list leaves usage set, one that cannot start sets exitCode.
bool LoadFirstScene(engine::Engine& engine, const RunnerOptions& options, int& exitCode, std::string& usage) {
    std::string scene = options.scene.empty() ? engine.Scenes().SceneNameAt(0) : options.scene;
    if (scene.empty()) {
        engine::Log::Error("No scene to start: the build list in {0} is empty", engine.GetAssets().Resolve("Project.json").string());
        exitCode = 1;
        return false;
    }
    if (!options.scene.empty() && engine.Scenes().BuildIndexOf(scene) < 0) {
        std::string names;
        for (int i = 0; i < engine.Scenes().SceneCount(); ++i)
            names += (i ? ", " : "") + engine.Scenes().SceneNameAt(i);
        usage = "--scene " + scene + ": expected the name of a scene in the build list (" + names + ")";
        return false;
    }
    if (!engine.Scenes().LoadSceneNow(scene)) {
        exitCode = 1;
        return false;
    }
    return true;
}

// The frames until the engine is asked to quit: the script's actions and the autopilot at the start of each
// frame, the --frames and --seconds limits checked before it. Answers the exit code.
int RunFrames(engine::Engine& engine, const RunnerOptions& options, FrontEnd* frontEnd,
              std::vector<ScriptAction> script) {
    int exitCode = 0;
    ScriptPlayer player(std::move(script));
    std::optional<RaceAutopilot> autopilot;
    if (options.autopilot) autopilot.emplace(engine);
    int reported = 0;  // the last race whose summary line is out
    auto report = [&] {
        const std::string summary = autopilot->Summary();
        std::fprintf(stdout, "%s\n", summary.c_str());
        std::fflush(stdout);
        reported = autopilot->Race();
    };
    engine.SetFrameStartHook([&] {
        if (frontEnd) frontEnd->FrameStart();
        player.Advance(engine, engine.GetTime().RealtimeSinceStartup() + 1e-9);
        if (autopilot) {
            autopilot->Drive();
            // One line per finished race; the run ends with it unless the script has more to do.
            if (autopilot->Finished()) {
                if (reported != autopilot->Race()) report();
                if (player.Done()) engine.Quit("autopilot");
            }
        }
    });
    const double simulated = 1.0 / options.fps;
    long long frame = 0;
    // --realtime: frame n starts no earlier than n / fps seconds of wall time after the first.
    const auto firstFrame = std::chrono::steady_clock::now();
    // The limits are checked before each frame, so --frames 0 and --seconds 0 run none.
    while (!engine.QuitRequested()) {
        if (options.frames && frame >= *options.frames) {
            engine.Quit("frames");
        } else if (options.seconds && engine.GetTime().RealtimeSinceStartup() + 1e-9 >= *options.seconds) {
            engine.Quit("seconds");
        } else {
            // (Only headless and screenshot runs, whose frames keep the simulated clock, take --realtime.)
            if (options.realtime)
                std::this_thread::sleep_until(firstFrame + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                               std::chrono::duration<double>(frame * simulated)));
            engine.Frame(frontEnd ? frontEnd->NextDelta(simulated) : simulated);
            ++frame;
            if (frontEnd) frontEnd->FrameEnd();
            if (!engine.StartupFailure().empty()) {
                // The error line is in the log already; the run ends here.
                exitCode = 1;
                engine.Quit("error");
            }
        }
    }
    engine.SetFrameStartHook(nullptr);
    // A race still going (or none at all): its line as it stands.
    if (autopilot && (reported != autopilot->Race() || autopilot->Race() == 0)) report();
    return exitCode;
}

// The engine's platform for --runtime-platform (RunnerOptions checked it).
engine::RuntimePlatform RuntimePlatformOf(const std::string& name) {
    if (name == "IOS") return engine::RuntimePlatform::IPhonePlayer;
    if (name == "Windows") return engine::RuntimePlatform::WindowsPlayer;
    if (name == "MacOS") return engine::RuntimePlatform::OSXPlayer;
    if (name == "Linux") return engine::RuntimePlatform::LinuxPlayer;
    return engine::RuntimePlatform::Android;
}

// The GamePlatform of a mini-game kind's name (RunnerOptions checked it).
VeloraPCC::GamePlatform MiniGameKind(const std::string& name) {
    using VeloraPCC::GamePlatform;
    if (name == "OppoMiniGame") return GamePlatform::OppoMiniGame;
    if (name == "VivoMiniGame") return GamePlatform::VivoMiniGame;
    if (name == "HwMiniGame") return GamePlatform::HwMiniGame;
    if (name == "ByteDanceMiniGame") return GamePlatform::ByteDanceMiniGame;
    return GamePlatform::WeChatMiniGame;
}

}  // namespace

int RunHeadless(const RunnerOptions& options) { return RunGame(options, nullptr); }

int RunGame(const RunnerOptions& options, FrontEnd* frontEnd) {
    if (!options.hostJvmClassPath.empty()) CheckClassPath(options.hostJvmClassPath);
    std::vector<ScriptAction> script;
    if (!options.scriptFile.empty()) script = ReadScript(options.scriptFile);
    VeloraGame::BuiltinDataComponent::OverrideBuildInfoText(
        options.buildInfoFile.empty() ? nullptr : ReadTextFile("--build-info", options.buildInfoFile));
    VeloraGame::BuiltinDataComponent::OverrideMiniGameInfoText(
        options.miniGameInfoFile.empty() ? nullptr : ReadTextFile("--mini-game-info", options.miniGameInfoFile));
    framework::WebRequestComponent::OverrideTimeout(options.webTimeout);
    framework::ResourceComponent::OverrideResourceMode(options.resourceMode);
    engine::Log::SetDebugEnabled(options.debugLog);
    std::optional<bool> desktopMiniGame;
    if (!options.platform.empty()) desktopMiniGame = options.platform == "minigame";
    std::optional<VeloraPCC::GamePlatform> miniGameKind;
    if (!options.miniGameKind.empty()) miniGameKind = MiniGameKind(options.miniGameKind);
    VeloraGame::AdComponent::OverridePlatform(desktopMiniGame, miniGameKind);

    int exitCode = 0;
    std::string usage;  // a bad option found once the engine is up; reported after the run is wound down
    {
        const TraceSink trace(options.traceFile);
        const LogIntoTrace log;
        std::error_code ec;
        std::filesystem::create_directories(options.dataDir, ec);

        VeloraGame::RegisterApplicationTypes();
        // A player answers the start-up's questions in the window; a screenshot run has nobody to ask.
        const bool interactive = frontEnd && options.screenshotFile.empty();
        engine::EngineOptions engineOptions{AssetsDir(), options.dataDir, {ConfigDir(), AssetsDir()}, PackageFile(),
                                            options.debugKeys, interactive};
        engineOptions.runtimePlatform = RuntimePlatformOf(options.runtimePlatform);
        engineOptions.networkReachability = options.network == "carrier" ? engine::NetworkReachability::ReachableViaCarrierDataNetwork
                                            : options.network == "none"  ? engine::NetworkReachability::NotReachable
                                                                         : engine::NetworkReachability::ReachableViaLocalAreaNetwork;
        engineOptions.mobile = options.mobile;
        engine::Engine engine(std::move(engineOptions));
        engine.SetPhysics(std::make_unique<engine::BulletPhysics>(engine));
        TracePreferences(engine);
        WritePreferences(engine, options.prefs);

        if (!options.hostJvmClassPath.empty() && !StartJvmHost(engine, options)) exitCode = 1;
        if (frontEnd && exitCode == 0) {
            try {
                frontEnd->Attach(engine);
            } catch (const FrontEndError&) {
                frontEnd->Detach();
                throw;
            }
        }
        // A host that could not be set up has its error line in the log already.
        if (exitCode == 0 && LoadFirstScene(engine, options, exitCode, usage))
            exitCode = RunFrames(engine, options, frontEnd, std::move(script));
        if (frontEnd) frontEnd->Detach();
    }
    if (!usage.empty()) throw UsageError(usage);
    return exitCode;
}

}  // namespace velora
