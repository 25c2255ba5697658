// Whole-process races: the real binary, `velora --headless --scene Level1 --autopilot --seconds 600` with a fresh
// data folder, from exec to exit — start-up, the scene, ten minutes of play on the simulated clock (36,000 frames)
// and the wind-down. BM_ProcessTenMinuteRace/D races at difficulty D: 1 runs the whole ten minutes (a race at
// difficulty 1 lasts about 23), 2 ends by itself after about nine and a half. The reported time is the wall time of
// the process; cpu_s its user and system time, peak_rss_mb its largest resident set (the kernel's count).
// BM_ProcessFirstRaceFrame is `velora --headless --scene Level1 --frames 1` from exec to exit: start-up, the race
// scene loaded, its first frame and the wind-down (medians of 20 runs).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "AutopilotRace.h"  // the wall clock and temporary folders

extern char** environ;

namespace {

struct ProcessRun {
    bool ok = false;
    double wall = 0, cpu = 0, peakMB = 0;
};

ProcessRun RunVelora(const std::vector<std::string>& args) {
    ProcessRun run;
    std::vector<char*> argv;
    std::string binary = VELORA_BENCH_BINARY;
    argv.push_back(binary.data());
    std::vector<std::string> copies = args;
    for (auto& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const double start = bench::WallSeconds();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return run;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return run;
    run.wall = bench::WallSeconds() - start;
    run.cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
              double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    run.peakMB = double(usage.ru_maxrss) / 1024.0;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

void BM_ProcessTenMinuteRace(benchmark::State& state) {
    const std::string difficulty = std::to_string(state.range(0));
    ProcessRun run;
    for (auto _ : state) {
        bench::TempFolder data("velora-bench-process");
        run = RunVelora({"--headless", "--scene", "Level1", "--autopilot", "--seconds", "600", "--data-dir",
                         data.path.string(), "--pref-int", "Difficulty=" + difficulty});
        if (!run.ok) {
            state.SkipWithError("the race did not run to its end");
            return;
        }
        state.SetIterationTime(run.wall);
    }
    state.counters["cpu_s"] = run.cpu;
    state.counters["peak_rss_mb"] = run.peakMB;
}
BENCHMARK(BM_ProcessTenMinuteRace)->Arg(1)->Arg(2)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_ProcessFirstRaceFrame(benchmark::State& state) {
    ProcessRun run;
    for (auto _ : state) {
        bench::TempFolder data("velora-bench-first-frame");
        run = RunVelora({"--headless", "--scene", "Level1", "--frames", "1", "--data-dir", data.path.string()});
        if (!run.ok) {
            state.SkipWithError("the run failed");
            return;
        }
        state.SetIterationTime(run.wall);
    }
    state.counters["peak_rss_mb"] = run.peakMB;
}
BENCHMARK(BM_ProcessFirstRaceFrame)->Iterations(1)->Repetitions(20)->ReportAggregatesOnly(true)->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
