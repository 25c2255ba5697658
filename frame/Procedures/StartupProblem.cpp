/*
 * Reports a start-up step that cannot go on and lets the player choose what happens. Without an
 * interactive session or a UI the message goes to the engine; otherwise a dialog offers retry and
 * quit, or quit alone. Report changes no state itself, so the calling procedure stays current
 * until a button acts.
 */
#include "frame/Procedures/StartupProblem.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "frame/GameEntry.h"
#include "frame/UI/DialogParams.h"
#include "frame/UI/UIExtension.h"
#include "framework/FrameworkComponent.h"
#include "framework/LocalizationComponent.h"

namespace VeloraGame {

namespace {

// The fallback is finished text, while a dictionary entry receives what as its argument when it is
// not empty.
std::string Text(const std::string& key, const std::string& fallback, const std::string& what = {}) {
    framework::LocalizationComponent* localization = GameEntry::Localization();
    if (!localization || !localization->HasRawString(key)) return fallback;
    return what.empty() ? localization->GetString(key) : localization->GetString(key, what);
}

}  // namespace

void StartupProblem::Report(const std::string& what, const std::string& message, std::function<void()> retry) {
    engine::Log::Error("Start-up stopped: {0}", message);
    engine::Engine& engine = engine::Engine::Get();
    // Nobody to ask, or nothing to ask with.
    if (!engine.Options().interactive || !GameEntry::UI()) {
        engine.ReportStartupFailure(message);
        return;
    }
    DialogParams params;
    // Must be read before retry is moved into the confirm handler below.
    params.Mode = retry ? 2 : 1;
    params.Title = Text("Startup.Failed.Title", "Start-up failed");
    // The player sees the short subject, such as "The game could not load the version list."; the
    // detailed message goes to the log.
    params.Message = Text("Startup.Failed.Message", "The game could not load " + what + ".", what);
    params.PauseGame = false;
    auto quit = [](void*) { framework::FrameworkRegistry::Shutdown(framework::ShutdownType::Quit); };
    if (retry) {
        params.ConfirmText = Text("Startup.Failed.RetryButton", "Retry");
        params.OnClickConfirm = [retry = std::move(retry)](void*) { retry(); };
        params.CancelText = Text("Startup.Failed.QuitButton", "Quit");
        params.OnClickCancel = quit;
    } else {
        params.ConfirmText = Text("Startup.Failed.QuitButton", "Quit");
        params.OnClickConfirm = quit;
    }
    // The form even where the current procedure would serve dialogs natively: the question needs the player.
    UIExtension::OpenDialogForm(GameEntry::UI(), params);
}

}  // namespace VeloraGame
