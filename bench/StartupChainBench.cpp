// Process start to the garage's first frame through the real binary (`velora --headless`, consent stored, the
// shipped build), interleaved with the same binary started straight in the garage (`--scene Garage`), so the
// cost of the start-up chain itself reads off the difference.
//
// The trace comes through a pipe and every line is stamped when it arrives. The garage's first frame is the one
// after the frame its scene switched in; it is over when the first line of a later frame arrives (a script line
// ends each run two frames later). The Parts' waits, the splash sequence (3.2 s) and the health notice
// (HealthTime), pass on the simulated clock as frames; their wall time (from each form's open to its
// procedure's end) is taken off the chain's as "waits". Counters are medians over the iterations, in ms:
//   chain_ms          process start to the end of the garage's first frame, through the chain
//   chain_waits_ms    of that, the frames of the two waits
//   chain_own_ms      chain_ms - chain_waits_ms (goal under 100)
//   direct_ms         the same end point, started in the garage
//   exec_ms           process start to the first trace line (loading the program, the engine, the launch scene)
//   p_NAME_ms         wall time from entering each procedure to entering the next (Splash and Health without
//                     their waits), the last one to the end of the garage's first frame
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const fs::path kBinary = fs::path(VELORA_BENCH_ASSETS).parent_path() / "build/app/velora";

struct Line {
    double ms;  // since the process was started
    nlohmann::json json;
};

// Runs the binary with its trace on a pipe; every line stamped as it arrives.
std::vector<Line> Run(const std::vector<std::string>& extra, const fs::path& dataDir, const fs::path& script) {
    std::error_code ec;
    fs::remove_all(dataDir, ec);
    std::vector<std::string> argv{kBinary.string(), "--headless", "--data-dir", dataDir.string(), "--trace", "-",
                                  "--pref-int", "Setting.PrivacyAgree=1", "--script", script.string(), "--seconds", "30"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    int out[2];
    if (::pipe(out) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::vector<Line> lines;
    if (rc != 0) {
        ::close(out[0]);
        return lines;
    }
    std::string pending;
    char buffer[65536];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) {
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        pending.append(buffer, size_t(n));
        for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1))
            lines.push_back({ms, nlohmann::json::parse(pending.substr(0, end), nullptr, false)});
    }
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return lines;
}

struct Timing {
    double total = 0, waits = 0, exec = 0;
    std::map<std::string, double> procedures;
    bool ok = false;
};

// Reads a run's lines: where the garage's first frame ends, the procedures' wall times and the waits.
Timing Measure(const std::vector<Line>& lines) {
    Timing t;
    if (lines.empty()) return t;
    t.exec = lines.front().ms;
    long long loaded = -1;
    size_t endAt = lines.size();
    for (size_t i = 0; i < lines.size(); ++i) {
        const auto& j = lines[i].json;
        if (!j.is_object()) continue;
        if (j.value("type", "") == "scene" && j.value("name", "") == "Garage" && j.value("op", "") == "loaded")
            loaded = j.value("frame", 0LL);
        if (loaded >= 0 && j.value("frame", 0LL) >= loaded + 2) {
            endAt = i;
            break;
        }
    }
    if (loaded < 0 || endAt == lines.size()) return t;
    t.total = lines[endAt].ms;
    std::string current;
    double enteredAt = 0, formOpenAt = -1;
    auto leave = [&](double at) {
        if (current.empty()) return;
        double spent = at - enteredAt;
        if ((current == "Splash" || current == "Health") && formOpenAt >= 0) {
            t.waits += at - formOpenAt;
            spent -= at - formOpenAt;
        }
        t.procedures[current] += spent;
    };
    for (size_t i = 0; i < endAt; ++i) {
        const auto& j = lines[i].json;
        if (!j.is_object()) continue;
        const std::string type = j.value("type", "");
        if (type == "procedure") {
            leave(lines[i].ms);
            current = j.value("name", "").substr(std::string("VeloraGame.Procedure").size());
            enteredAt = lines[i].ms;
            formOpenAt = -1;
        } else if (type == "form" && j.value("op", "") == "open" &&
                   (j.value("name", "") == "UI/UIForms/SplashForm" || j.value("name", "") == "UI/UIForms/HealthForm")) {
            formOpenAt = lines[i].ms;
        }
    }
    leave(t.total);
    t.ok = true;
    return t;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_ProcessStartToGarageFirstFrame(benchmark::State& state) {
    const fs::path dir = fs::temp_directory_path() / ("velora_startup_bench_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path script = dir / "end.jsonl";
    // Two frames after the garage is there, so that a line of a later frame always comes.
    std::ofstream(script) << "{\"at\": 0.0, \"wait\": \"Canvas/CarMenu/SelectButton\"}\n{\"at\": 0.03, \"quit\": true}\n";
    std::vector<double> chain, waits, own, direct, exec;
    std::map<std::string, std::vector<double>> procedures;
    for (auto _ : state) {
        const Timing c = Measure(Run({}, dir / "chain", script));
        const Timing d = Measure(Run({"--scene", "Garage"}, dir / "direct", script));
        if (!c.ok || !d.ok) {
            state.SkipWithError("a run did not reach the garage's first frame (is build/app/velora built?)");
            break;
        }
        state.SetIterationTime((c.total - c.waits) / 1000.0);
        chain.push_back(c.total);
        waits.push_back(c.waits);
        own.push_back(c.total - c.waits);
        direct.push_back(d.total);
        exec.push_back(c.exec);
        for (auto& [name, ms] : c.procedures) procedures[name].push_back(ms);
    }
    state.counters["chain_ms"] = Median(chain);
    state.counters["chain_waits_ms"] = Median(waits);
    state.counters["chain_own_ms"] = Median(own);
    state.counters["direct_ms"] = Median(direct);
    state.counters["exec_ms"] = Median(exec);
    for (auto& [name, values] : procedures) state.counters["p_" + name + "_ms"] = Median(values);
    std::error_code ec;
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_ProcessStartToGarageFirstFrame)->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
