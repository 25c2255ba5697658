#pragma once
// The composition root: registers every type of the application (and, first, the framework's) with the engine's
// type registry, each layer through its own registration, then GameEntry, whose hub file is compiled here.
// Safe to call more than once.
namespace VeloraGame {
void RegisterApplicationTypes();
}
