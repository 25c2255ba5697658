#pragma once
// The display under the window benchmarks. Without one they skip, saying so. With one, the first call holds a
// connection to it open for the rest of the run: an X server with no client left starts afresh (Xvfb does, unless
// run with -noreset) and refuses connections meanwhile, so a window opened right after another one closed would
// fail to open now and then.
#include <SDL.h>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace benchdisplay {

// False (the benchmark skipped) without a display.
inline bool Hold(benchmark::State& state) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        state.SkipWithError("no display: run it under xvfb-run -a -s '-screen 0 1280x720x24'");
        return false;
    }
    static const bool held = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;  // never quit: kept to the end of the run
    if (!held) state.SkipWithError("the display cannot be opened");
    return held;
}

}  // namespace benchdisplay
