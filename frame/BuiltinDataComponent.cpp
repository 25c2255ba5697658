/*
 * Turns built-in text assets into the build and mini-game records and loads the default dictionary
 * into the localization component. Each record comes from an override when one is set, otherwise
 * from the component's own asset, and a failed read leaves the record unset with its reason in a
 * problem string. An override counts only if it is set before the matching Init call.
 */
#include "frame/BuiltinDataComponent.h"

#include "engine/Log.h"
#include "frame/GameEntry.h"
#include "framework/LocalizationComponent.h"

namespace VeloraGame {

namespace {
// Held at file level, so they apply to every component instance until replaced; passing null
// restores the component's own asset.
std::shared_ptr<const engine::TextAsset> g_buildInfoOverride;
std::shared_ptr<const engine::TextAsset> g_miniGameInfoOverride;

// Reads one record from its text asset; sets problem when the record stays unset.
template <class R>
std::optional<R> ReadFromAsset(const std::shared_ptr<const engine::TextAsset>& asset, const char* field, std::string& problem) {
    // A missing or empty asset is only noted in problem; a record that fails to parse is logged as
    // well.
    if (!asset) {
        problem = std::string(field) + " is not set";
        return std::nullopt;
    }
    if (asset->text.empty()) {
        problem = "text asset " + asset->path + " is empty";
        return std::nullopt;
    }
    try {
        R record = R::FromJson(asset->text, asset->path);
        // Drops the message of an earlier failed read, so problem is empty exactly when this read
        // succeeded.
        problem.clear();
        return record;
    } catch (const VeloraPCC::RecordError& e) {
        problem = e.what();
        engine::Log::Error("{0}", e.what());
        return std::nullopt;
    }
}
}  // namespace

void BuiltinDataComponent::OverrideBuildInfoText(std::shared_ptr<const engine::TextAsset> text) {
    g_buildInfoOverride = std::move(text);
}

void BuiltinDataComponent::OverrideMiniGameInfoText(std::shared_ptr<const engine::TextAsset> text) {
    g_miniGameInfoOverride = std::move(text);
}

void BuiltinDataComponent::InitBuildInfo() {
    // An override with empty text is still chosen and fails as empty; there is no fallback to the
    // component's asset.
    m_BuildInfo = ReadFromAsset<VeloraPCC::BuildInfo>(g_buildInfoOverride ? g_buildInfoOverride : m_BuildInfoTextAsset,
                                                      "m_BuildInfoTextAsset", m_BuildInfoProblem);
}

void BuiltinDataComponent::InitMiniGameInfo() {
    m_MiniGameInfo = ReadFromAsset<VeloraPCC::MiniGameInfo>(
        g_miniGameInfoOverride ? g_miniGameInfoOverride : m_MiniGameInfoTextAsset, "m_MiniGameInfoTextAsset",
        m_MiniGameInfoProblem);
}

void BuiltinDataComponent::InitDefaultDictionary() {
    // The default dictionary is optional: without text, or without a localization component,
    // nothing is loaded or logged.
    if (!m_DefaultDictionaryTextAsset || m_DefaultDictionaryTextAsset->text.empty()) return;
    framework::LocalizationComponent* localization = GameEntry::Localization();
    if (!localization) return;
    // One error that names the asset and the place of the fault.
    std::string error;
    if (!localization->ParseData(m_DefaultDictionaryTextAsset->text, "'" + m_DefaultDictionaryTextAsset->path + "'", &error))
        engine::Log::Error("{0}", error);
}

}  // namespace VeloraGame
