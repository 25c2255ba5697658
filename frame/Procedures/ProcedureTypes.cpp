/*
 * Fills the factory for framework::ProcedureBase with the concrete procedures, each under a string
 * name, so that a procedure can be created from its name without the creating code knowing the
 * class. The headers are included because the registration templates need the complete class
 * types. The order of the entries does not set the order of the chain: each procedure picks its
 * own successor through ChangeState.
 */
#include "frame/Procedures/ProcedureTypes.h"

#include "engine/TypeRegistry.h"
#include "frame/Procedures/ProcedureChangeScene.h"
#include "frame/Procedures/ProcedureCheckResources.h"
#include "frame/Procedures/ProcedureCheckVersion.h"
#include "frame/Procedures/ProcedureFreeGame.h"
#include "frame/Procedures/ProcedureHealth.h"
#include "frame/Procedures/ProcedureInitResources.h"
#include "frame/Procedures/ProcedureLaunch.h"
#include "frame/Procedures/ProcedureLogin.h"
#include "frame/Procedures/ProcedureMain.h"
#include "frame/Procedures/ProcedureMenu.h"
#include "frame/Procedures/ProcedurePreload.h"
#include "frame/Procedures/ProcedurePreloadLaunchRes.h"
#include "frame/Procedures/ProcedurePrivacy.h"
#include "frame/Procedures/ProcedureSplash.h"
#include "frame/Procedures/ProcedureSplashAd.h"
#include "frame/Procedures/ProcedureUpdateResources.h"
#include "frame/Procedures/ProcedureUpdateVersion.h"
#include "frame/Procedures/ProcedureVerifyResources.h"

namespace VeloraGame {

// Has to run before the first lookup of a procedure by name. A new procedure needs its include
// above and an entry here.
void RegisterProcedureTypes() {
    using Procedures = engine::Factory<framework::ProcedureBase>;
    // The string is independent of the C++ class name, so renaming a class leaves the key as it
    // was, and changing a key also means changing whatever looks it up.
    Procedures::Register<ProcedureLaunch>("VeloraGame.ProcedureLaunch");
    Procedures::Register<ProcedureInitResources>("VeloraGame.ProcedureInitResources");
    Procedures::Register<ProcedureCheckVersion>("VeloraGame.ProcedureCheckVersion");
    Procedures::Register<ProcedureUpdateVersion>("VeloraGame.ProcedureUpdateVersion");
    Procedures::Register<ProcedureVerifyResources>("VeloraGame.ProcedureVerifyResources");
    Procedures::Register<ProcedureCheckResources>("VeloraGame.ProcedureCheckResources");
    Procedures::Register<ProcedureUpdateResources>("VeloraGame.ProcedureUpdateResources");
    Procedures::Register<ProcedurePreloadLaunchRes>("VeloraGame.ProcedurePreloadLaunchRes");
    Procedures::Register<ProcedurePrivacy>("VeloraGame.ProcedurePrivacy");
    Procedures::Register<ProcedureSplashAd>("VeloraGame.ProcedureSplashAd");
    Procedures::Register<ProcedureLogin>("VeloraGame.ProcedureLogin");
    Procedures::Register<ProcedureSplash>("VeloraGame.ProcedureSplash");
    Procedures::Register<ProcedureHealth>("VeloraGame.ProcedureHealth");
    Procedures::Register<ProcedurePreload>("VeloraGame.ProcedurePreload");
    Procedures::Register<ProcedureChangeScene>("VeloraGame.ProcedureChangeScene");
    Procedures::Register<ProcedureMenu>("VeloraGame.ProcedureMenu");
    Procedures::Register<ProcedureMain>("VeloraGame.ProcedureMain");
    Procedures::Register<ProcedureFreeGame>("VeloraGame.ProcedureFreeGame");
}

}  // namespace VeloraGame
