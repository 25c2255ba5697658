#include "frame/Procedures/ProcedureTypes.h"

#include "engine/TypeRegistry.h"
#include "frame/Procedures/ProcedureInitResources.h"
#include "frame/Procedures/ProcedureLaunch.h"
#include "frame/Procedures/ProcedurePreloadLaunchRes.h"

namespace VeloraGame {

void RegisterProcedureTypes() {
    using Procedures = engine::Factory<framework::ProcedureBase>;
    Procedures::Register<ProcedureLaunch>("VeloraGame.ProcedureLaunch");
    Procedures::Register<ProcedureInitResources>("VeloraGame.ProcedureInitResources");
    Procedures::Register<ProcedurePreloadLaunchRes>("VeloraGame.ProcedurePreloadLaunchRes");
}

}  // namespace VeloraGame
