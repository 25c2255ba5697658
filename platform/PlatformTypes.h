#pragma once
// Registers the platform layer's components (and the garage's video icon, which reads the ad component).
namespace VeloraGame {
void RegisterPlatformTypes();
}
