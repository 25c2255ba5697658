#pragma once
// Registers the menus' behaviours with the engine's type registry, with their fields and the methods their
// controls call: the garage ("MainMenu", "VideoIcon"), the level and difficulty menus ("LevelSelect",
// "GameMode"), the loading screen ("LoadingScene"), the settings ("Settings", "SettingsLoader") and the race's
// "PauseMenu".
void RegisterMenuTypes();
