/*
 * Gives the engine's type registry a name for each of three data components, and exposes one
 * field, editorLanguage, on the localization one.
 */
#include "framework/DataTypes.h"

#include "engine/TypeRegistry.h"
#include "framework/ConfigComponent.h"
#include "framework/DataTableComponent.h"
#include "framework/LocalizationComponent.h"

namespace framework {

void RegisterDataTypes() {
    auto& r = engine::TypeRegistry::Instance();
    r.Add<ConfigComponent>("framework.ConfigComponent");
    r.Add<DataTableComponent>("framework.DataTableComponent");
    r.Add<LocalizationComponent>("framework.LocalizationComponent").Field("editorLanguage", &LocalizationComponent::editorLanguage);
}

}  // namespace framework
