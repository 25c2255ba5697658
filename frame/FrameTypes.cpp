/*
 * Registers the row classes, the UI types and BuiltinDataComponent through a single call.
 */
#include "frame/FrameTypes.h"

#include "engine/TypeRegistry.h"
#include "frame/BuiltinDataComponent.h"
#include "frame/DataTableExtension.h"
#include "frame/UI/UITypes.h"

namespace VeloraGame {

void RegisterFrameTypes() {
    RegisterDataRowTypes();
    RegisterUITypes();
    auto& r = engine::TypeRegistry::Instance();
    // The strings name the members a scene can set, so a renamed string no longer matches scenes
    // that use the old one. The parsed records stay unregistered, since the Init methods build
    // them.
    r.Add<BuiltinDataComponent>("VeloraGame.BuiltinDataComponent")
        .Field("m_BuildInfoTextAsset", &BuiltinDataComponent::m_BuildInfoTextAsset)
        .Field("m_DefaultDictionaryTextAsset", &BuiltinDataComponent::m_DefaultDictionaryTextAsset)
        .Field("m_MiniGameInfoTextAsset", &BuiltinDataComponent::m_MiniGameInfoTextAsset)
        .Field("m_UpdateResourceFormTemplate", &BuiltinDataComponent::m_UpdateResourceFormTemplate);
}

}  // namespace VeloraGame
