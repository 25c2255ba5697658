/*
 * Gives two UI component classes their string names in the type registry and exposes two members
 * of CommonButton as fields under their own names.
 */
#include "frame/UI/UITypes.h"

#include "engine/TypeRegistry.h"
#include "frame/UI/CommonButton.h"
#include "frame/UI/UGuiGroupHelper.h"

namespace VeloraGame {

void RegisterUITypes() {
    auto& r = engine::TypeRegistry::Instance();
    r.Add<UGuiGroupHelper>("VeloraGame.UGuiGroupHelper");
    r.Add<CommonButton>("VeloraGame.CommonButton")
        .Field("m_OnHover", &CommonButton::m_OnHover)
        .Field("m_OnClick", &CommonButton::m_OnClick);
}

}  // namespace VeloraGame
