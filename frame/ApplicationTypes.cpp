#include "frame/ApplicationTypes.h"

#include "engine/TypeRegistry.h"
#include "frame/BuiltinDataComponent.h"
#include "frame/DataTableExtension.h"
#include "frame/GameEntry.h"
#include "framework/FrameworkTypes.h"

namespace VeloraGame {

void RegisterApplicationTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    framework::RegisterFrameworkTypes();
    RegisterDataRowTypes();
    auto& r = engine::TypeRegistry::Instance();
    r.Add<GameEntry>("VeloraGame.GameEntry");
    r.Add<BuiltinDataComponent>("VeloraGame.BuiltinDataComponent")
        .Field("m_BuildInfoTextAsset", &BuiltinDataComponent::m_BuildInfoTextAsset)
        .Field("m_DefaultDictionaryTextAsset", &BuiltinDataComponent::m_DefaultDictionaryTextAsset)
        .Field("m_MiniGameInfoTextAsset", &BuiltinDataComponent::m_MiniGameInfoTextAsset)
        .Field("m_UpdateResourceFormTemplate", &BuiltinDataComponent::m_UpdateResourceFormTemplate);
}

}  // namespace VeloraGame
