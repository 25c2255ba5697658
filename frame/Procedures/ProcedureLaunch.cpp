/*
 * Runs the first steps of the start-up in OnEnter and picks the road to the resources in OnUpdate.
 * The build record comes first, because later steps read it; then language, variant, sound and
 * default dictionary are set up in that order. A problem that cannot be got over is logged,
 * reported to the engine and latched in m_Stopped, which keeps OnUpdate from moving on. Missing
 * optional components merely skip their own step.
 */
#include "frame/Procedures/ProcedureLaunch.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "frame/BuiltinDataComponent.h"
#include "frame/Constant.h"
#include "frame/GameEntry.h"
#include "frame/Procedures/ProcedureInitResources.h"
#include "frame/Procedures/ProcedurePreloadLaunchRes.h"
#include "frame/SoundExtension.h"
#include "framework/BaseComponent.h"
#include "framework/LocalizationComponent.h"
#include "framework/ResourceComponent.h"
#include "framework/SettingComponent.h"
#include "framework/SoundComponent.h"
#include "online/HeartbeatComponent.h"

namespace VeloraGame {

void ProcedureLaunch::OnEnter(ProcedureOwner& owner) {
    ProcedureBase::OnEnter(owner);
    m_Stopped = false;
    BuiltinDataComponent* builtin = GameEntry::BuiltinData();
    if (!builtin) {
        engine::Log::Error("Start-up stopped: the root object has no BuiltinDataComponent to read the build configuration from");
        engine::Engine::Get().ReportStartupFailure("no BuiltinDataComponent");
        // OnUpdate still runs after a reported failure; this flag is what holds the start-up here.
        m_Stopped = true;
        return;
    }
    builtin->InitBuildInfo();
    if (!builtin->BuildInfo()) {
        // Everything after this reads the build record; an empty one would send the game down the wrong road.
        engine::Log::Error("Start-up stopped: BuildInfo is not available ({0})", builtin->BuildInfoProblem());
        engine::Engine::Get().ReportStartupFailure("BuildInfo: " + builtin->BuildInfoProblem());
        m_Stopped = true;
        return;
    }
    // From here on the build record is known to exist, so the heartbeat interval below is read
    // from it without another check.
    builtin->InitMiniGameInfo();
    // Must come before InitCurrentVariant, which derives the resource variant from the language
    // set here.
    InitLanguageSettings();
    InitCurrentVariant();
    InitSoundSettings();
    builtin->InitDefaultDictionary();
    // Whole seconds; an interval of 0 or less is refused by the helper, which keeps its default.
    if (HeartbeatComponent* heartbeat = GameEntry::Heartbeat())
        heartbeat->SetHeartbeatTime(static_cast<float>(builtin->BuildInfo()->HeartbeatCdTime));
}

// Settles the language in order of precedence: the editor's choice, the stored setting, then what
// the localization component already reports. The editor's choice counts only in editor resource
// mode and when it is not 0; it is neither checked against the supported languages nor saved.
void ProcedureLaunch::InitLanguageSettings() {
    framework::LocalizationComponent* localization = GameEntry::Localization();
    if (!localization) return;
    framework::BaseComponent* base = GameEntry::Base();
    if (base && base->EditorResourceMode() && localization->editorLanguage != 0) {
        localization->SetLanguage(static_cast<framework::Language>(localization->editorLanguage));
        return;
    }
    framework::Language language = localization->Language();
    framework::SettingComponent* setting = GameEntry::Setting();
    const std::string key(Constant::Setting::Language);
    if (setting && setting->HasSetting(key)) {
        // A stored text that does not parse is passed over, and the component's own language stays
        // the candidate.
        if (auto parsed = framework::ParseLanguage(setting->GetString(key))) language = *parsed;
    }
    using L = framework::Language;
    // Only these four languages are accepted. Anything else becomes English and is saved, so the
    // next start finds "English" under the key and no longer depends on the component's language.
    if (language != L::English && language != L::ChineseSimplified && language != L::ChineseTraditional && language != L::Korean) {
        language = L::English;
        if (setting) {
            setting->SetString(key, "English");
            setting->Save();
        }
    }
    localization->SetLanguage(language);
}

// Maps the language to the variant name the resource loader is given, for example Korean to
// "ko-kr". Editor resource mode sets no variant.
void ProcedureLaunch::InitCurrentVariant() {
    framework::BaseComponent* base = GameEntry::Base();
    if (base && base->EditorResourceMode()) return;
    framework::ResourceComponent* resource = GameEntry::Resource();
    framework::LocalizationComponent* localization = GameEntry::Localization();
    if (!resource || !localization) return;
    using L = framework::Language;
    std::string variant;
    switch (localization->Language()) {
        case L::English: variant = "en-us"; break;
        case L::ChineseSimplified: variant = "zh-cn"; break;
        case L::ChineseTraditional: variant = "zh-tw"; break;
        case L::Korean: variant = "ko-kr"; break;
        default: variant = "zh-cn"; break;
    }
    resource->SetCurrentVariant(variant);
}

// Applies the stored mute and volume of each sound group. A group without stored values starts
// unmuted, with music at 0.3 and the other two at full volume; these defaults are not written back
// here.
void ProcedureLaunch::InitSoundSettings() {
    framework::SettingComponent* setting = GameEntry::Setting();
    framework::SoundComponent* sound = GameEntry::Sound();
    if (!setting || !sound) return;
    struct Group {
        const char* name;
        std::string_view muted, volume;
        float defaultVolume;
    };
    const Group groups[] = {
        {"Music", Constant::Setting::MusicMuted, Constant::Setting::MusicVolume, 0.3f},
        {"Sound", Constant::Setting::SoundMuted, Constant::Setting::SoundVolume, 1.f},
        {"UISound", Constant::Setting::UISoundMuted, Constant::Setting::UISoundVolume, 1.f},
    };
    for (const Group& g : groups) {
        SoundExtension::Mute(sound, g.name, setting->GetBool(std::string(g.muted), false));
        SoundExtension::SetVolume(sound, g.name, setting->GetFloat(std::string(g.volume), g.defaultVolume));
    }
}

void ProcedureLaunch::OnUpdate(ProcedureOwner& owner, float elapseSeconds, float realElapseSeconds) {
    ProcedureBase::OnUpdate(owner, elapseSeconds, realElapseSeconds);
    if (m_Stopped) return;
    framework::BaseComponent* base = GameEntry::Base();
    framework::ResourceComponent* resource = GameEntry::Resource();
    // Editor resource mode needs no resource initialisation and goes straight to the preload. It
    // is tested first, so it wins over whatever mode the loader reports.
    if (base && base->EditorResourceMode()) {
        ChangeState<ProcedurePreloadLaunchRes>(owner);
    } else if (!resource || resource->ResourceMode() == framework::ResourceMode::Package) {
        ChangeState<ProcedureInitResources>(owner);
    } else if (owner.GetState("VeloraGame.ProcedureCheckVersion")) {
        owner.ChangeState("VeloraGame.ProcedureCheckVersion");
    } else {
        engine::Log::Error("Start-up stopped: updatable resources need VeloraGame.ProcedureCheckVersion, which this build lacks");
        engine::Engine::Get().ReportStartupFailure("no ProcedureCheckVersion");
        // Makes the error appear once instead of on every update.
        m_Stopped = true;
    }
}

}  // namespace VeloraGame
