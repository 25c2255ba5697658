/*
 * Fills the engine's type registry by running each layer's registration in a fixed order and
 * adding GameEntry last, with a static flag that turns later calls into no-ops.
 */
#include "app/ApplicationTypes.h"

#include "engine/TypeRegistry.h"
#include "forms/FormTypes.h"
#include "frame/FrameTypes.h"
#include "frame/GameEntry.h"
#include "frame/Procedures/ProcedureTypes.h"
#include "framework/FrameworkTypes.h"
#include "game/CarTypes.h"
#include "game/RaceTypes.h"
#include "menus/MenuTypes.h"
#include "online/OnlineTypes.h"
#include "platform/PlatformTypes.h"

namespace VeloraGame {

void RegisterApplicationTypes() {
    static bool done = false;
    if (done) return;
    // Set before the registrations run, so a repeated call returns here even if it comes from
    // inside one of them.
    done = true;
    framework::RegisterFrameworkTypes();
    RegisterFrameTypes();
    RegisterPlatformTypes();
    RegisterOnlineTypes();
    RegisterFormTypes();
    RegisterCarTypes();
    RegisterRaceTypes();
    RegisterMenuTypes();
    RegisterProcedureTypes();
    engine::TypeRegistry::Instance().Add<GameEntry>("VeloraGame.GameEntry");
}

}  // namespace VeloraGame
