#pragma once
// Registers the procedures of the start-up chain with the procedure factory by their names
// ("VeloraGame.ProcedureLaunch", "VeloraGame.ProcedurePrivacy", ...). The updatable resource route's
// procedures, when they exist, register here too; ProcedureLaunch goes to "VeloraGame.ProcedureCheckVersion"
// when the resource mode is updatable.
namespace VeloraGame {
void RegisterProcedureTypes();
}
