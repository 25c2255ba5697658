#pragma once
// Registers the procedures of the start-up chain with the procedure factory by their names
// ("VeloraGame.ProcedureLaunch", "VeloraGame.ProcedureInitResources", "VeloraGame.ProcedurePreloadLaunchRes").
namespace VeloraGame {
void RegisterProcedureTypes();
}
