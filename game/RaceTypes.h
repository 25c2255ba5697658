#pragma once
// Registers the race's road, pickup, scoring, camera and pause behaviours with the engine's type registry.
void RegisterRaceTypes();
