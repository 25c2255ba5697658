#pragma once
// Registers the procedures of the start-up chain with the procedure factory by their names
// ("VeloraGame.ProcedureLaunch", "VeloraGame.ProcedurePrivacy", ...), the updatable resource route's five
// ("VeloraGame.ProcedureCheckVersion" ... "VeloraGame.ProcedureUpdateResources") among them.
namespace VeloraGame {
void RegisterProcedureTypes();
}
