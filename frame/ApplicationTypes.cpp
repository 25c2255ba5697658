/*
 * Runs the registration functions of the program's modules in one fixed sequence and then adds the
 * application's own entries. Components go into the type registry together with the fields set
 * from data, while procedures go into a separate factory for framework::ProcedureBase. Both are
 * keyed by strings that must match the names used to look them up.
 */
#include "frame/ApplicationTypes.h"

#include "engine/TypeRegistry.h"
#include "forms/FormTypes.h"
#include "frame/BuiltinDataComponent.h"
#include "frame/DataTableExtension.h"
#include "frame/GameEntry.h"
#include "frame/Procedures/ProcedureInitResources.h"
#include "frame/Procedures/ProcedureLaunch.h"
#include "frame/Procedures/ProcedurePreloadLaunchRes.h"
#include "frame/UI/UITypes.h"
#include "game/CarTypes.h"
#include "game/RaceTypes.h"
#include "framework/FrameworkTypes.h"
#include "online/AppJsonHelper.h"
#include "platform/PlatformTypes.h"

namespace VeloraGame {

void RegisterApplicationTypes() {
    // Makes later calls do nothing. The flag is set before the work starts, so a nested call would
    // also return at once.
    static bool done = false;
    if (done) return;
    done = true;
    framework::RegisterFrameworkTypes();
    RegisterDataRowTypes();
    RegisterUITypes();
    RegisterFormTypes();
    RegisterCarTypes();
    RegisterRaceTypes();
    AppJsonHelper::Register();
    RegisterPlatformTypes();
    auto& r = engine::TypeRegistry::Instance();
    r.Add<GameEntry>("VeloraGame.GameEntry");
    r.Add<BuiltinDataComponent>("VeloraGame.BuiltinDataComponent")
        .Field("m_BuildInfoTextAsset", &BuiltinDataComponent::m_BuildInfoTextAsset)
        .Field("m_DefaultDictionaryTextAsset", &BuiltinDataComponent::m_DefaultDictionaryTextAsset)
        .Field("m_MiniGameInfoTextAsset", &BuiltinDataComponent::m_MiniGameInfoTextAsset)
        .Field("m_UpdateResourceFormTemplate", &BuiltinDataComponent::m_UpdateResourceFormTemplate);

    using Procedures = engine::Factory<framework::ProcedureBase>;
    // The template argument must derive from ProcedureBase; a new procedure that is to be created
    // by name needs its own line here.
    Procedures::Register<ProcedureLaunch>("VeloraGame.ProcedureLaunch");
    Procedures::Register<ProcedureInitResources>("VeloraGame.ProcedureInitResources");
    Procedures::Register<ProcedurePreloadLaunchRes>("VeloraGame.ProcedurePreloadLaunchRes");
}

}  // namespace VeloraGame
