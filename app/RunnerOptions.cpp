/*
 * Turns the command line into a RunnerOptions value, or throws UsageError with a message that
 * names the option at fault. ParseOptions walks the arguments once, passing numbers, KEY=VALUE
 * preferences and platform names to the helpers above it, which check the whole text before
 * anything is accepted. Rules that involve two or more options are checked after the walk, so
 * options may come in any order. Nothing is returned from a failed parse: the first error ends it.
 */
#include "app/RunnerOptions.h"

#include <charconv>
#include <cmath>

#include "engine/AppDirectories.h"

namespace velora {

namespace {

// from_chars stops at the first character it cannot use and still reports success, so the end
// pointer must be compared too: "1.5x" reads 1.5 and is refused for the "x". It also accepts "inf"
// and "nan", which is why isfinite is tested. Zero passes only when positive is false.
double ParseNumber(const std::string& flag, const std::string& text, bool positive) {
    double v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v) || (positive ? v <= 0 : v < 0))
        throw UsageError(flag + ": expected " + (positive ? "a number above 0" : "a number of 0 or more") + ", got '" + text + "'");
    return v;
}

// A fraction such as "60.5" is refused because reading stops at the point. A number too large for
// long long sets ec and gets the same message.
long long ParseCount(const std::string& flag, const std::string& text) {
    long long v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < 0)
        throw UsageError(flag + ": expected a whole number of 0 or more, got '" + text + "'");
    return v;
}

// Splits at the first '=', so "a=b=c" gives key "a" and value "b=c". An empty key is refused for
// each kind; an empty value is accepted only for a string. The value's text is kept for numeric
// kinds as well, next to the parsed number.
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

// android, minigame, or minigame:KIND with KIND a mini-game kind of GamePlatform.
void ParsePlatform(const std::string& flag, const std::string& text, RunnerOptions& o) {
    // Matched exactly, case included. The error text below repeats these names, so a kind added
    // here must be added there too.
    static const char* const kKinds[] = {"OppoMiniGame", "VivoMiniGame", "HwMiniGame", "ByteDanceMiniGame", "WeChatMiniGame"};
    const std::string expected = "expected android, minigame or minigame:KIND (KIND one of OppoMiniGame, VivoMiniGame, "
                                 "HwMiniGame, ByteDanceMiniGame, WeChatMiniGame), got '" + text + "'";
    if (text == "android" || text == "minigame") {
        o.platform = text;
        // Drops the kind left by an earlier option: "--platform minigame:VivoMiniGame --platform
        // android" must not end up as android with a mini-game kind.
        o.miniGameKind.clear();
        return;
    }
    const std::string prefix = "minigame:";
    // True only when the text starts with the prefix. A bare "minigame:" gets in with an empty
    // kind, matches none of the names and falls through to the throw.
    if (text.rfind(prefix, 0) == 0) {
        const std::string kind = text.substr(prefix.size());
        for (const char* k : kKinds) {
            if (kind == k) {
                o.platform = "minigame";
                o.miniGameKind = kind;
                return;
            }
        }
    }
    throw UsageError(flag + ": " + expected);
}

}  // namespace

std::filesystem::path DefaultDataDir() { return engine::PlatformDataDirectory(); }

// Expects the arguments without the program name, since args[0] is already read as an option. When
// a single-valued option is repeated the last one wins, while --host-jvm-option and the --pref
// options add up in the order given.
RunnerOptions ParseOptions(const std::vector<std::string>& args) {
    RunnerOptions o;
    o.dataDir = DefaultDataDir();
    // Either value of --gl assigns glEs, so this separately records that the option was given, for
    // the check against --headless.
    bool glGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        // Takes the next argument whatever it looks like: "--scene --headless" makes "--headless"
        // the scene name. Moving i on keeps the loop from reading the value as an option, and flag
        // still refers to the option itself, so later error messages name the right one.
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
        else if (flag == "--gl") {
            const std::string& api = value();
            if (api != "core" && api != "es") throw UsageError(flag + ": expected core or es, got '" + api + "'");
            o.glEs = api == "es";
            glGiven = true;
        } else if (flag == "--autopilot") o.autopilot = true;
        else if (flag == "--debug-keys") o.debugKeys = true;
        else if (flag == "--mobile") o.mobile = true;
        else if (flag == "--web-timeout") o.webTimeout = static_cast<float>(ParseNumber(flag, value(), true));
        else if (flag == "--realtime") o.realtime = true;
        else if (flag == "--log-level") {
            const std::string& level = value();
            if (level != "debug" && level != "info")
                throw UsageError(flag + ": expected debug or info, got '" + level + "'");
            o.debugLog = level == "debug";
        } else if (flag == "--platform") ParsePlatform(flag, value(), o);
        else if (flag == "--resource-mode") {
            const std::string& mode = value();
            if (mode != "package" && mode != "updatable")
                throw UsageError(flag + ": expected package or updatable, got '" + mode + "'");
            o.resourceMode = mode == "package" ? 0 : 1;
        } else if (flag == "--network") {
            o.network = value();
            if (o.network != "lan" && o.network != "carrier" && o.network != "none")
                throw UsageError(flag + ": expected lan, carrier or none, got '" + o.network + "'");
        } else if (flag == "--runtime-platform") {
            o.runtimePlatform = value();
            if (o.runtimePlatform != "Android" && o.runtimePlatform != "IOS" && o.runtimePlatform != "Windows" &&
                o.runtimePlatform != "MacOS" && o.runtimePlatform != "Linux")
                throw UsageError(flag + ": expected Android, IOS, Windows, MacOS or Linux, got '" + o.runtimePlatform + "'");
        }
        else if (flag == "--host-jvm") o.hostJvmClassPath = value();
        else if (flag == "--host-class") o.hostClass = value();
        else if (flag == "--host-jvm-option") o.hostJvmOptions.push_back(value());
        else if (flag == "--pref-int") o.prefs.push_back(ParsePref(flag, value(), PrefArgument::Kind::Int));
        else if (flag == "--pref-float") o.prefs.push_back(ParsePref(flag, value(), PrefArgument::Kind::Float));
        else if (flag == "--pref-string") o.prefs.push_back(ParsePref(flag, value(), PrefArgument::Kind::String));
        else throw UsageError("unknown option '" + flag + "'");
    }
    // Reached with an explicit empty argument, which replaces the default set before the loop.
    if (o.dataDir.empty()) throw UsageError("--data-dir: expected a directory, got ''");
    if (o.screenshotAt && o.screenshotFile.empty()) throw UsageError("--at: expected --screenshot FILE with it");
    if (!o.screenshotFile.empty() && o.headless)
        throw UsageError("--screenshot: needs the window, so it cannot go with --headless");
    if (glGiven && o.headless) throw UsageError("--gl: chooses the window's OpenGL, so it cannot go with --headless");
    if (o.realtime && !o.headless && o.screenshotFile.empty())
        throw UsageError("--realtime: paces a run on the simulated clock; it goes with --headless or --screenshot (the "
                         "window keeps the wall clock already)");
    // Unequal means exactly one of the two was given; the message then names the one present and
    // asks for its partner.
    if (o.hostJvmClassPath.empty() != o.hostClass.empty())
        throw UsageError(o.hostClass.empty() ? "--host-jvm: expected --host-class NAME with it (the host class to create)"
                                             : "--host-class: expected --host-jvm CLASSPATH with it (where the class is found)");
    // Testing the class path alone is enough here, because the check before it has established
    // that the class name is present or absent along with it.
    if (!o.hostJvmOptions.empty() && o.hostJvmClassPath.empty())
        throw UsageError("--host-jvm-option: expected --host-jvm CLASSPATH and --host-class NAME with it");
    return o;
}

}  // namespace velora
