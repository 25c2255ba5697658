#pragma once
// The forms the game opens by id: the Id column of the UIForm data table.
namespace VeloraGame {

enum class UIFormId : int {
    Undefined = 0,
    DialogForm = 1,
    SplashForm = 100,
    PrivacyForm = 101,
    HealthForm = 102,
    NetworkTipsForm = 103,
};

}  // namespace VeloraGame
