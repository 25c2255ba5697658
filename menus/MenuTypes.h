#pragma once
// Registers the menus' behaviours with the engine's type registry: "PauseMenu" (its fields and the methods its
// buttons call) and "VideoIcon".
void RegisterMenuTypes();
