#pragma once
// Registers the platform layer's components with the type registry.
namespace VeloraGame {
void RegisterPlatformTypes();
}
