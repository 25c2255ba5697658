#pragma once
// The game loop of both modes: one run of the game on the simulated clock (1 / --fps per frame), headless or
// shown by a front end (the window), with the options, input script, trace, preferences, host and autopilot the
// command line asks for.
#include "app/RunnerOptions.h"

namespace engine {
class Engine;
}

namespace velora {

// What shows a run to a player (the window); without one the run is headless. The runner calls it around the
// frames on the engine it made.
class FrontEnd {
public:
    virtual ~FrontEnd() = default;
    // Once the engine is made, before the first scene loads. Throws FrontEndError when it cannot start.
    virtual void Attach(engine::Engine& engine) = 0;
    // At the start of every frame, before input applies what was queued.
    virtual void FrameStart() = 0;
    // How long the next frame lasts in real time; simulated is 1 / --fps.
    virtual double NextDelta(double simulated) = 0;
    // After every frame: draw and show it. It may ask the engine to quit.
    virtual void FrameEnd() = 0;
    // Before the engine goes.
    virtual void Detach() = 0;
};

// A front end that cannot start; the message is one line saying why.
class FrontEndError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

int RunHeadless(const RunnerOptions& options);
// The same run shown by a front end (null: headless).
int RunGame(const RunnerOptions& options, FrontEnd* frontEnd);

}  // namespace velora
