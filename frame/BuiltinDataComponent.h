#pragma once
// Owns what ships inside the application for the launch: the build configuration texts, the default
// localization dictionary and the progress view of the resource update.
#include <memory>

#include "engine/Assets.h"
#include "engine/Object.h"
#include "engine/SceneObject.h"
#include "framework/FrameworkComponent.h"

namespace VeloraGame {

class BuiltinDataComponent : public framework::FrameworkComponent {
public:
    // Set in the launch scene.
    std::shared_ptr<const engine::TextAsset> m_BuildInfoTextAsset;
    std::shared_ptr<const engine::TextAsset> m_DefaultDictionaryTextAsset;
    std::shared_ptr<const engine::TextAsset> m_MiniGameInfoTextAsset;
    engine::Ref<engine::SceneObject> m_UpdateResourceFormTemplate;

    engine::SceneObject* UpdateResourceFormTemplate() const { return m_UpdateResourceFormTemplate.Get(); }
};

}  // namespace VeloraGame
