#pragma once
// Registers every type of the application (and, first, the framework's) with the engine's type registry.
namespace VeloraGame {
void RegisterApplicationTypes();
}
