#pragma once
// Registers the start-up forms with the type registry: "VeloraGame.SplashForm", "VeloraGame.PrivacyForm",
// "VeloraGame.HealthForm", "VeloraGame.DialogForm", "VeloraGame.MenuForm" and "VeloraGame.SettingForm", with
// the fields their templates set and the methods their buttons and delayed calls name.
namespace VeloraGame {
void RegisterFormTypes();
}
