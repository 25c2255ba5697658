#include "menus/MenuTypes.h"

#include "engine/TypeRegistry.h"
#include "menus/PauseMenu.h"
#include "menus/VideoIcon.h"

void RegisterMenuTypes() {
    static const bool done = [] {
        auto& r = engine::TypeRegistry::Instance();
        r.Add<PauseMenu>("PauseMenu")
            .Field("pauseMenu", &PauseMenu::pauseMenu)
            .Field("garageName", &PauseMenu::garageName)
            .Field("exitLoadingText", &PauseMenu::exitLoadingText)
            .Field("steerText", &PauseMenu::steerText)
            .Field("steerSlider", &PauseMenu::steerSlider)
            .Field("isFinished", &PauseMenu::isFinished)
            .Method("Pause", &PauseMenu::Pause)
            .Method("Resume", &PauseMenu::Resume)
            .Method("Retry", &PauseMenu::Retry)
            .Method("Exit", &PauseMenu::Exit)
            .Method("SetSteerSens", &PauseMenu::SetSteerSens);
        r.Add<VideoIcon>("VideoIcon");
        return true;
    }();
    (void)done;
}
