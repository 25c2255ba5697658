#pragma once
// Registers the data components (data tables, config, localization) with the engine's type registry.
namespace framework {
void RegisterDataTypes();
}
