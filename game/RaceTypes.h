#pragma once
// Registers the race's road, pickup, scoring and camera behaviours with the engine's type registry.
void RegisterRaceTypes();
