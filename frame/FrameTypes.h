#pragma once
// Registers frame/'s types with the engine's type registry: the data row classes, the UI components
// (UGuiGroupHelper, CommonButton) and "VeloraGame.BuiltinDataComponent" with the fields its scene sets.
// GameEntry is registered by the composition root in app/, which compiles its hub file.
namespace VeloraGame {
void RegisterFrameTypes();
}
