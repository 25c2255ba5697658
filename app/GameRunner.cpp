#include "app/HeadlessRunner.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include "engine/Engine.h"
#include "engine/Host/JniHost.h"
#include "engine/Log.h"
#include "engine/Physics/BulletPhysics.h"
#include "engine/Preferences.h"
#include "engine/Trace.h"
#include "engine/UI/RectTransform.h"
#include "app/ApplicationTypes.h"
#include "frame/BuiltinDataComponent.h"
#include "app/RaceAutopilot.h"

namespace velora {

namespace {

double ParseNumber(const std::string& flag, const std::string& text, bool positive) {
    double v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v) || (positive ? v <= 0 : v < 0))
        throw UsageError(flag + ": expected " + (positive ? "a number above 0" : "a number of 0 or more") + ", got '" + text + "'");
    return v;
}

long long ParseCount(const std::string& flag, const std::string& text) {
    long long v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < 0)
        throw UsageError(flag + ": expected a whole number of 0 or more, got '" + text + "'");
    return v;
}

PrefArgument ParsePref(const std::string& flag, const std::string& text, PrefArgument::Kind kind) {
    size_t eq = text.find('=');
    if (eq == std::string::npos || eq == 0) throw UsageError(flag + ": expected KEY=VALUE, got '" + text + "'");
    PrefArgument p{kind, text.substr(0, eq), text.substr(eq + 1)};
    // The values written later are the ones read here, so whatever passes this check can be stored.
    if (kind == PrefArgument::Kind::Int) {
        auto [end, ec] = std::from_chars(p.text.data(), p.text.data() + p.text.size(), p.intValue);
        if (ec != std::errc() || end != p.text.data() + p.text.size() || p.text.empty())
            throw UsageError(flag + " " + p.key + ": expected an integer, got '" + p.text + "'");
    } else if (kind == PrefArgument::Kind::Float) {
        auto [end, ec] = std::from_chars(p.text.data(), p.text.data() + p.text.size(), p.floatValue);
        if (ec != std::errc() || end != p.text.data() + p.text.size() || p.text.empty() || !std::isfinite(p.floatValue))
            throw UsageError(flag + " " + p.key + ": expected a number, got '" + p.text + "'");
    }
    return p;
}

}  // namespace

std::filesystem::path DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "velora";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : ".") / ".local" / "share" / "velora";
}

RunnerOptions ParseOptions(const std::vector<std::string>& args) {
    RunnerOptions o;
    o.dataDir = DefaultDataDir();
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw UsageError(flag + ": expected a value after it");
            return args[++i];
        };
        if (flag == "--headless") o.headless = true;
        else if (flag == "--data-dir") o.dataDir = value();
        else if (flag == "--seconds") o.seconds = ParseNumber(flag, value(), false);
        else if (flag == "--frames") o.frames = ParseCount(flag, value());
        else if (flag == "--fps") o.fps = ParseNumber(flag, value(), true);
        else if (flag == "--scene") o.scene = value();
        else if (flag == "--script") o.scriptFile = value();
        else if (flag == "--trace") o.traceFile = value();
        else if (flag == "--build-info") o.buildInfoFile = value();
        else if (flag == "--mini-game-info") o.miniGameInfoFile = value();
        else if (flag == "--screenshot") o.screenshotFile = value();
        else if (flag == "--at") o.screenshotAt = ParseNumber(flag, value(), false);
        else if (flag == "--autopilot") o.autopilot = true;
        else if (flag == "--host-jvm") o.hostJvmClassPath = value();
        else if (flag == "--host-class") o.hostClass = value();
        else if (flag == "--host-jvm-option") o.hostJvmOptions.push_back(value());
        else if (flag == "--pref-int") o.prefs.push_back(ParsePref(flag, value(), PrefArgument::Kind::Int));
        else if (flag == "--pref-float") o.prefs.push_back(ParsePref(flag, value(), PrefArgument::Kind::Float));
        else if (flag == "--pref-string") o.prefs.push_back(ParsePref(flag, value(), PrefArgument::Kind::String));
        else throw UsageError("unknown option '" + flag + "'");
    }
    if (o.dataDir.empty()) throw UsageError("--data-dir: expected a directory, got ''");
    if (o.screenshotAt && o.screenshotFile.empty()) throw UsageError("--at: expected --screenshot FILE with it");
    if (!o.screenshotFile.empty() && o.headless)
        throw UsageError("--screenshot: needs the window, so it cannot go with --headless");
    if (o.hostJvmClassPath.empty() != o.hostClass.empty())
        throw UsageError(o.hostClass.empty() ? "--host-jvm: expected --host-class NAME with it (the host class to create)"
                                             : "--host-class: expected --host-jvm CLASSPATH with it (where the class is found)");
    if (!o.hostJvmOptions.empty() && o.hostJvmClassPath.empty())
        throw UsageError("--host-jvm-option: expected --host-jvm CLASSPATH and --host-class NAME with it");
    return o;
}

// ---- the script ---------------------------------------------------------------------------------------------

std::vector<ScriptAction> ReadScript(const std::string& file) {
    std::ifstream in(file);
    if (!in) throw UsageError(file + ": cannot be read (missing or not accessible)");
    std::vector<ScriptAction> actions;
    std::string text;
    int lineNo = 0;
    while (std::getline(in, text)) {
        ++lineNo;
        if (text.find_first_not_of(" \t\r") == std::string::npos) continue;
        auto fail = [&](const std::string& what) { return UsageError(file + ":" + std::to_string(lineNo) + ": " + what); };
        nlohmann::json j;
        try {
            j = nlohmann::json::parse(text);
        } catch (const nlohmann::json::parse_error& e) {
            throw fail(std::string("not valid JSON (") + e.what() + ")");
        }
        if (!j.is_object()) throw fail("expected a JSON object");
        ScriptAction a;
        a.line = lineNo;
        if (!j.contains("at") || !j["at"].is_number() || j["at"].get<double>() < 0)
            throw fail("expected \"at\": seconds since start (a number of 0 or more)");
        a.at = j["at"].get<double>();
        static const std::vector<std::string> kActions{"key", "axis", "message", "call", "quit", "click"};
        std::vector<std::string> found;
        for (auto& k : kActions)
            if (j.contains(k)) found.push_back(k);
        if (found.size() != 1)
            throw fail("expected exactly one action: \"key\", \"axis\", \"message\", \"call\", \"click\" or \"quit\"");
        const std::string& kind = found.front();
        std::vector<std::string> allowed{"at", kind};
        if (kind == "key") allowed.push_back("down");
        if (kind == "axis") allowed.push_back("value");
        for (auto& [k, v] : j.items())
            if (std::find(allowed.begin(), allowed.end(), k) == allowed.end())
                throw fail("unexpected member \"" + k + "\" in a \"" + kind + "\" action");
        if (kind == "key") {
            if (!j["key"].is_string() || j["key"].get<std::string>().empty()) throw fail("\"key\": expected a key name");
            if (!j.contains("down") || !j["down"].is_boolean()) throw fail("\"down\": expected true or false");
            a.kind = ScriptAction::Kind::Key;
            a.name = j["key"].get<std::string>();
            a.down = j["down"].get<bool>();
        } else if (kind == "axis") {
            if (!j["axis"].is_string() || j["axis"].get<std::string>().empty()) throw fail("\"axis\": expected an axis name");
            if (!j.contains("value") || !j["value"].is_number()) throw fail("\"value\": expected a number");
            a.kind = ScriptAction::Kind::Axis;
            a.name = j["axis"].get<std::string>();
            a.value = j["value"].get<float>();
        } else if (kind == "message") {
            const auto& m = j["message"];
            if (!m.is_array() || m.size() != 3 || !std::all_of(m.begin(), m.end(), [](auto& e) { return e.is_string(); }))
                throw fail("\"message\": expected [OBJECT, METHOD, TEXT], three strings");
            a.kind = ScriptAction::Kind::Message;
            for (auto& e : m) a.message.push_back(e.get<std::string>());
        } else if (kind == "call") {
            const auto& c = j["call"];
            if (!c.is_array() || c.size() < 2 || !c[0].is_string() || !c[1].is_string())
                throw fail("\"call\": expected [COMPONENT_TYPE, METHOD, ARGS...]");
            a.kind = ScriptAction::Kind::Call;
            a.componentType = c[0].get<std::string>();
            a.method = c[1].get<std::string>();
            for (size_t i = 2; i < c.size(); ++i) {
                if (c[i].is_structured()) throw fail("\"call\": argument " + std::to_string(i - 1) + " must be a boolean, number or string");
                a.args.push_back(c[i]);
            }
        } else if (kind == "click") {
            const auto& c = j["click"];
            if (!c.is_string() || c.get<std::string>().empty())
                throw fail("\"click\": expected the path of an object, names from a root joined by \"/\"");
            a.kind = ScriptAction::Kind::Click;
            a.name = c.get<std::string>();
        } else {
            if (j["quit"] != true) throw fail("\"quit\": expected true");
            a.kind = ScriptAction::Kind::Quit;
        }
        actions.push_back(std::move(a));
    }
    std::stable_sort(actions.begin(), actions.end(), [](const ScriptAction& x, const ScriptAction& y) { return x.at < y.at; });
    return actions;
}

// ---- running ------------------------------------------------------------------------------------------------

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

// The active object at a path of names from a root object.
engine::SceneObject* FindByPath(engine::Engine& engine, const std::string& path) {
    if (path.find('/') != std::string::npos) return engine.Find(path);
    for (engine::Scene* s : engine.Scenes().LiveScenes())
        for (auto& root : s->Roots())
            if (root->Name() == path && root->ActiveSelf() && !root->IsDestroying()) return root.get();
    return nullptr;
}

// A pointer move to the centre of the object's screen rect, then a primary press and release there. The event
// system hit-tests that point as it would a real pointer, so whatever is on top there gets the click.
void Click(engine::Engine& engine, const ScriptAction& a) {
    engine::SceneObject* o = FindByPath(engine, a.name);
    if (!o) {
        engine::Log::Error("Script line {0}: click {1}: no active object at that path", a.line, a.name);
        return;
    }
    const auto* rect = o->GetComponent<engine::RectTransform>();
    if (!rect) {
        engine::Log::Error("Script line {0}: click {1}: the object has no rect (no UI.RectTransform)", a.line, a.name);
        return;
    }
    const glm::vec2 centre = rect->ScreenRect().Center();
    engine.GetInput().QueuePointerMove(centre.x, centre.y);
    engine.GetInput().QueuePointerButton(0, true);
    engine.GetInput().QueuePointerButton(0, false);
}

void Perform(engine::Engine& engine, const ScriptAction& a) {
    switch (a.kind) {
        case ScriptAction::Kind::Key: engine.GetInput().QueueKey(a.name, a.down); break;
        case ScriptAction::Kind::Axis: engine.GetInput().QueueAxis(a.name, a.value); break;
        case ScriptAction::Kind::Message: engine.PostMessage(a.message[0], a.message[1], a.message[2]); break;
        case ScriptAction::Kind::Quit: engine.Quit("script"); break;
        case ScriptAction::Kind::Click: Click(engine, a); break;
        case ScriptAction::Kind::Call: {
            engine::Component* c = engine.FindComponent(a.componentType);
            if (!c) {
                engine::Log::Error("Script line {0}: no active {1} to call {2} on", a.line, a.componentType, a.method);
                return;
            }
            const engine::MethodInfo* m = c->Type().FindMethod(a.method);
            if (!m) {
                engine::Log::Error("Script line {0}: {1} has no method {2}", a.line, a.componentType, a.method);
                return;
            }
            try {
                m->invoke(*c, a.args);
            } catch (const std::exception& e) {
                engine::Log::Error("Script line {0}: call {1}.{2}: {3}", a.line, a.componentType, a.method, e.what());
            }
            break;
        }
    }
}

}  // namespace

namespace {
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
}  // namespace

namespace {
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

    // The trace opens first so that it sees everything from here on.
    std::FILE* trace = nullptr;
    bool ownTrace = false;
    if (!options.traceFile.empty()) {
        if (options.traceFile == "-") {
            trace = stdout;
        } else {
            trace = std::fopen(options.traceFile.c_str(), "w");
            if (!trace) throw UsageError("--trace " + options.traceFile + ": cannot be written");
            ownTrace = true;
        }
        engine::Trace::SetSink([trace](const nlohmann::ordered_json& line) {
            std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
            std::fputs(text.c_str(), trace);
            std::fputc('\n', trace);
            std::fflush(trace);
        });
    }
    int logSink = engine::Log::AddSink([](engine::LogLevel level, std::string_view text) {
        if (engine::Trace::Enabled())
            engine::Trace::Emit("log", {{"level", engine::LogLevelName(level)}, {"text", std::string(text)}});
    });

    std::error_code ec;
    std::filesystem::create_directories(options.dataDir, ec);
    int exitCode = 0;
    std::string usage;  // a bad option found once the engine is up; reported after the run is wound down
    {
        VeloraGame::RegisterApplicationTypes();
        engine::Engine engine({AssetsDir(), options.dataDir, {ConfigDir(), AssetsDir()}, PackageFile()});
        engine.SetPhysics(std::make_unique<engine::BulletPhysics>(engine));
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
        for (auto& p : options.prefs) {
            switch (p.kind) {
                case PrefArgument::Kind::Int: engine.Prefs().SetInt(p.key, p.intValue); break;
                case PrefArgument::Kind::Float: engine.Prefs().SetFloat(p.key, p.floatValue); break;
                case PrefArgument::Kind::String: engine.Prefs().SetString(p.key, p.text); break;
            }
        }

        if (!options.hostJvmClassPath.empty() && !StartJvmHost(engine, options)) exitCode = 1;
        if (frontEnd && exitCode == 0) {
            try {
                frontEnd->Attach(engine);
            } catch (const FrontEndError&) {
                frontEnd->Detach();
                engine::Log::RemoveSink(logSink);
                engine::Trace::SetSink(nullptr);
                if (ownTrace) std::fclose(trace);
                throw;
            }
        }

        std::string scene = options.scene.empty() ? engine.Scenes().SceneNameAt(0) : options.scene;
        if (exitCode != 0) {
            // The host could not be set up; the error line is in the log.
        } else if (scene.empty()) {
            engine::Log::Error("No scene to start: the build list in {0} is empty", engine.GetAssets().Resolve("Project.json").string());
            exitCode = 1;
        } else if (!options.scene.empty() && engine.Scenes().BuildIndexOf(scene) < 0) {
            std::string names;
            for (int i = 0; i < engine.Scenes().SceneCount(); ++i)
                names += (i ? ", " : "") + engine.Scenes().SceneNameAt(i);
            usage = "--scene " + scene + ": expected the name of a scene in the build list (" + names + ")";
        } else if (!engine.Scenes().LoadSceneNow(scene)) {
            exitCode = 1;
        } else {
            size_t next = 0;
            std::optional<RaceAutopilot> autopilot;
            if (options.autopilot) autopilot.emplace(engine);
            engine.SetFrameStartHook([&] {
                if (frontEnd) frontEnd->FrameStart();
                const double now = engine.GetTime().RealtimeSinceStartup() + 1e-9;
                while (next < script.size() && script[next].at <= now) Perform(engine, script[next++]);
                if (autopilot) {
                    autopilot->Drive();
                    if (autopilot->Finished()) engine.Quit("autopilot");
                }
            });
            const double simulated = 1.0 / options.fps;
            long long frame = 0;
            // The limits are checked before each frame, so --frames 0 and --seconds 0 run none.
            while (!engine.QuitRequested()) {
                if (options.frames && frame >= *options.frames) {
                    engine.Quit("frames");
                } else if (options.seconds && engine.GetTime().RealtimeSinceStartup() + 1e-9 >= *options.seconds) {
                    engine.Quit("seconds");
                } else {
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
            if (autopilot) {
                const std::string summary = autopilot->Summary();
                std::fprintf(stdout, "%s\n", summary.c_str());
                std::fflush(stdout);
            }
        }
        if (frontEnd) frontEnd->Detach();
    }
    engine::Log::RemoveSink(logSink);
    engine::Trace::SetSink(nullptr);
    if (ownTrace) std::fclose(trace);
    if (!usage.empty()) throw UsageError(usage);
    return exitCode;
}

}  // namespace velora
