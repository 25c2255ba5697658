// Start-up of the real binary, as a player starts it. BM_FirstPresent runs `velora` (the launch scene, the game's
// own start) or `velora --scene Level1` in its window and the empty SDL + OpenGL program (velora_empty_window)
// one after the other, alternately first, and times each from the moment it is started to its first frame on the
// screen (the line each writes once that frame is presented). The time reported is the game's; the counters give
// the medians of both, the median of the ratio within each pair (goal: 1.3 at most; a pair runs within a fraction
// of a second, so a machine busy with other work weighs on both alike), and the game's own account of where the
// time went.
// BM_HeadlessFirstRaceFrame times `velora --headless --scene Level1 --frames 1` from start to exit, which holds
// the first race frame (goal: 50 ms at most). Without a display the window one skips.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchDisplay.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Started {
    double markerMs = -1;  // when the marker line came, from the start; -1: it never came
    double exitMs = -1;    // when the program ended
    std::string line;      // the marker line
    int status = -1;
};

// Starts a program with its standard error in a pipe and reads it until it ends, noting when a line holding
// marker (if any) arrives.
Started Run(const std::vector<std::string>& args, const std::string& marker) {
    Started out;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return out;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const auto start = Clock::now();
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        return out;
    }
    auto since = [&] { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); };
    std::string pending;
    char buffer[4096];
    for (;;) {
        pollfd p{pipeEnds[0], POLLIN, 0};
        if (poll(&p, 1, 30000) <= 0) {  // nothing for 30 s: given up on
            kill(pid, SIGKILL);
            break;
        }
        const ssize_t n = read(pipeEnds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        const double now = since();
        pending.append(buffer, size_t(n));
        for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
            const std::string line = pending.substr(0, end);
            if (out.markerMs < 0 && !marker.empty() && line.find(marker) != std::string::npos) {
                out.markerMs = now;
                out.line = line;
            }
        }
    }
    close(pipeEnds[0]);
    waitpid(pid, &out.status, 0);
    out.exitMs = since();
    return out;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
}

std::string DataDir(const char* name) {
    const auto dir = std::filesystem::temp_directory_path() / name;
    std::filesystem::create_directories(dir);
    return dir.string();
}

// The game's own account: "First frame shown T ms after start: engine E ms, window and OpenGL W ms, scene and
// first frame S ms, first draw D ms; ...".
struct Account {
    double total = 0, engine = 0, window = 0, scene = 0, draw = 0;
};
bool Read(const std::string& line, Account& a) {
    const size_t at = line.find("First frame shown ");
    return at != std::string::npos &&
           std::sscanf(line.c_str() + at,
                       "First frame shown %lf ms after start: engine %lf ms, window and OpenGL %lf ms, scene and first "
                       "frame %lf ms, first draw %lf ms",
                       &a.total, &a.engine, &a.window, &a.scene, &a.draw) == 5;
}

void BM_FirstPresent(benchmark::State& state, const char* scene) {
    if (!benchdisplay::Hold(state)) return;
    std::vector<std::string> game{VELORA_BENCH_BINARY, "--data-dir", DataDir("velora-bench-startup"), "--frames", "2"};
    if (*scene) game.insert(game.end(), {"--scene", scene});
    const std::vector<std::string> empty{VELORA_BENCH_EMPTY_WINDOW};
    const std::string gameMarker = "First frame shown ", emptyMarker = "first present";
    Run(game, gameMarker);  // the first start of each reads the files from disk: not counted
    Run(empty, emptyMarker);
    std::vector<double> games, empties, ratios, engines, windows, scenes, draws;
    bool first = false;
    for (auto _ : state) {
        first = !first;
        Started g, b;
        if (first) {
            g = Run(game, gameMarker);
            b = Run(empty, emptyMarker);
        } else {
            b = Run(empty, emptyMarker);
            g = Run(game, gameMarker);
        }
        Account a;
        if (g.markerMs < 0 || b.markerMs < 0 || !Read(g.line, a)) {
            state.SkipWithError("a run did not show its first frame (run under xvfb-run -a -s '-screen 0 1280x720x24')");
            return;
        }
        state.SetIterationTime(g.markerMs / 1e3);
        games.push_back(g.markerMs);
        empties.push_back(b.markerMs);
        ratios.push_back(g.markerMs / b.markerMs);
        engines.push_back(a.engine);
        windows.push_back(a.window);
        scenes.push_back(a.scene);
        draws.push_back(a.draw);
    }
    state.counters["game_ms"] = Median(games);
    state.counters["empty_ms"] = Median(empties);
    state.counters["ratio"] = Median(ratios);  // of each pair, run one right after the other
    state.counters["engine_ms"] = Median(engines);
    state.counters["window_ms"] = Median(windows);
    state.counters["scene_ms"] = Median(scenes);
    state.counters["first_draw_ms"] = Median(draws);
}
BENCHMARK_CAPTURE(BM_FirstPresent, launch, "")->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstPresent, Level1, "Level1")->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_HeadlessFirstRaceFrame(benchmark::State& state) {
    const std::vector<std::string> game{VELORA_BENCH_BINARY, "--headless", "--data-dir",
                                        DataDir("velora-bench-headless"), "--scene", "Level1", "--frames", "1"};
    Run(game, "");
    std::vector<double> runs;
    for (auto _ : state) {
        const Started g = Run(game, "");
        if (!WIFEXITED(g.status) || WEXITSTATUS(g.status) != 0) {
            state.SkipWithError("the headless run failed");
            return;
        }
        state.SetIterationTime(g.exitMs / 1e3);
        runs.push_back(g.exitMs);
    }
    state.counters["median_ms"] = Median(runs);
}
BENCHMARK(BM_HeadlessFirstRaceFrame)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
