#pragma once
// The game in its window: the headless runner's run with a front end that draws every frame, feeds the keyboard
// and mouse in, plays sound on the sound card and paces frames at the display's refresh (the simulation keeps its
// own fixed step). The sound card is opened on a thread of its own beside the first frames, so the first frame
// shows without waiting for it; one log line says where the time to that first frame went. With --screenshot the
// run goes on the simulated clock instead, draws the frame at --at seconds into a PNG and exits.
#include "app/GameRunner.h"

namespace velora {

int RunWindowed(const RunnerOptions& options);

}  // namespace velora
