#pragma once
// Owns what ships inside the application for the launch: the build configuration texts, the default
// localization dictionary and the progress view of the resource update.
#include <memory>
#include <optional>
#include <string>

#include "engine/Assets.h"
#include "engine/Object.h"
#include "engine/SceneObject.h"
#include "framework/FrameworkComponent.h"
#include "platform/VeloraPCC/BuildInfo.h"
#include "platform/VeloraPCC/MiniGameInfo.h"

namespace VeloraGame {

class BuiltinDataComponent : public framework::FrameworkComponent {
public:
    // Set in the launch scene.
    std::shared_ptr<const engine::TextAsset> m_BuildInfoTextAsset;
    std::shared_ptr<const engine::TextAsset> m_DefaultDictionaryTextAsset;
    std::shared_ptr<const engine::TextAsset> m_MiniGameInfoTextAsset;
    engine::Ref<engine::SceneObject> m_UpdateResourceFormTemplate;

    // Null until the matching Init succeeds.
    const VeloraPCC::BuildInfo* BuildInfo() const { return m_BuildInfo ? &*m_BuildInfo : nullptr; }
    VeloraPCC::BuildInfo* MutableBuildInfo() { return m_BuildInfo ? &*m_BuildInfo : nullptr; }
    const VeloraPCC::MiniGameInfo* MiniGameInfo() const { return m_MiniGameInfo ? &*m_MiniGameInfo : nullptr; }
    engine::SceneObject* UpdateResourceFormTemplate() const { return m_UpdateResourceFormTemplate.Get(); }

    // Build the records from the text assets. An empty reference or text leaves the record unset; a text that
    // does not parse logs an error and leaves it unset. Why a record is unset reads from *Problem().
    void InitBuildInfo();
    void InitMiniGameInfo();
    // Hands the default dictionary's text to the localization component; an empty one is skipped.
    void InitDefaultDictionary();

    const std::string& BuildInfoProblem() const { return m_BuildInfoProblem; }
    const std::string& MiniGameInfoProblem() const { return m_MiniGameInfoProblem; }

    // For one run, replace the shipped texts (velora --build-info FILE / --mini-game-info FILE).
    static void OverrideBuildInfoText(std::shared_ptr<const engine::TextAsset> text);
    static void OverrideMiniGameInfoText(std::shared_ptr<const engine::TextAsset> text);

private:
    std::optional<VeloraPCC::BuildInfo> m_BuildInfo;
    std::optional<VeloraPCC::MiniGameInfo> m_MiniGameInfo;
    std::string m_BuildInfoProblem = "InitBuildInfo has not run";
    std::string m_MiniGameInfoProblem = "InitMiniGameInfo has not run";
};

}  // namespace VeloraGame
