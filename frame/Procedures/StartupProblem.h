#pragma once
// What the start-up chain does when a step cannot go on (a table, the font, the configuration or a dictionary
// that does not load, a scene without a row or one that fails to load): one error line, "Start-up stopped: "
// and the message, which names the asset and the reason; then
//   - with a player at the window (EngineOptions::interactive), the dialog form asks whether to try again (retry,
//     when one is given) or to quit (the framework's quit);
//   - otherwise (headless, tests, screenshots) the start-up failure is reported to the engine, and the run ends
//     with exit code 1.
// The dialog's texts come from the built-in dictionary ("Startup.Failed.*"), read before anything can fail.
#include <functional>
#include <string>

#include "framework/Fsm.h"

namespace VeloraGame {

class StartupProblem {
public:
    // what: the asset or step for the dialog ("DataTables/UIForm"); message: the whole error, with the reason.
    static void Report(const std::string& what, const std::string& message, std::function<void()> retry = {});

    // A retry that enters the procedure again (leave, then enter), if it is still the current one.
    template <class Procedure>
    static std::function<void()> Reenter(Procedure* procedure, framework::Fsm& owner) {
        return [procedure, &owner] {
            if (owner.CurrentState() == procedure) owner.ChangeState<Procedure>();
        };
    }
};

}  // namespace VeloraGame
