#pragma once
// Registers the framework's component types (fields, methods) with the engine's type registry.
namespace framework {
void RegisterFrameworkTypes();
}
