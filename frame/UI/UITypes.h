#pragma once
// Registers the game's UI components (VeloraGame.UGuiGroupHelper, VeloraGame.CommonButton) with the type registry.
namespace VeloraGame {
void RegisterUITypes();
}
