/*
 * Starts all reads of the game configuration at once on entry and waits for them in OnUpdate. Each
 * asset has an entry in m_LoadedFlag, keyed by asset name; success events set it, and the
 * procedure moves on when no entry is false. Failures from events, from missing components or from
 * an incomplete configuration all meet in Fail, which offers a retry through a new entry. Events
 * are matched by user data, which is this procedure's own address.
 */
#include "frame/Procedures/ProcedurePreload.h"

#include <fmt/format.h>

#include "frame/AssetUtility.h"
#include "frame/Constant.h"
#include "frame/DataTableExtension.h"
#include "frame/GameEntry.h"
#include "frame/Procedures/ProcedureChangeScene.h"
#include "frame/Procedures/ProcedureEvents.h"
#include "frame/Procedures/StartupProblem.h"
#include "framework/ConfigComponent.h"
#include "framework/DataTableComponent.h"
#include "framework/LoadEvents.h"
#include "framework/LocalizationComponent.h"

namespace VeloraGame {

using framework::AssetLoadType;
using framework::EventHandler;

const std::vector<std::string> ProcedurePreload::DataTableNames{"Entity", "Music", "Scene", "Sound"};

// Subscribes or unsubscribes the six load events from one list, so that entering and leaving
// cannot drift apart. Nothing is kept between the two calls: the handlers are bound anew from the
// same object and method.
void ProcedurePreload::Subscriptions(bool subscribe) {
    auto apply = [subscribe](int id, const EventHandler& handler) {
        subscribe ? ProcedureEvents::Subscribe(id, handler) : ProcedureEvents::Unsubscribe(id, handler);
    };
    apply(framework::LoadConfigSuccessEventArgs::EventId, EventHandler::Bind(this, &ProcedurePreload::OnLoadConfigSuccess));
    apply(framework::LoadConfigFailureEventArgs::EventId, EventHandler::Bind(this, &ProcedurePreload::OnLoadConfigFailure));
    apply(framework::LoadDataTableSuccessEventArgs::EventId,
          EventHandler::Bind(this, &ProcedurePreload::OnLoadDataTableSuccess));
    apply(framework::LoadDataTableFailureEventArgs::EventId,
          EventHandler::Bind(this, &ProcedurePreload::OnLoadDataTableFailure));
    apply(framework::LoadDictionarySuccessEventArgs::EventId,
          EventHandler::Bind(this, &ProcedurePreload::OnLoadDictionarySuccess));
    apply(framework::LoadDictionaryFailureEventArgs::EventId,
          EventHandler::Bind(this, &ProcedurePreload::OnLoadDictionaryFailure));
}

void ProcedurePreload::OnEnter(ProcedureOwner& owner) {
    ProcedureBase::OnEnter(owner);
    // Set before any read starts, because Fail does nothing while m_Owner is null.
    m_Owner = &owner;
    // A retry enters the same object again, so the failure of the pass before must be forgotten
    // here.
    m_Failed = false;
    // Must precede the reads: a result fired before the handlers are in place would be missed, and
    // its flag would stay false.
    Subscriptions(true);
    m_LoadedFlag.clear();

    const std::string configAsset = AssetUtility::GetConfigAsset(ConfigName, false, AssetLoadType::Resources);
    // Entered as false before the read starts, so that OnUpdate waits for it and a result that
    // comes at once is not overwritten. The tables and the dictionary below follow the same order.
    m_LoadedFlag[configAsset] = false;
    // Without a config component the pass ends here, with no table or dictionary read started; a
    // retry starts from the top.
    if (framework::ConfigComponent* config = GameEntry::Config())
        config->ReadData(configAsset, AssetLoadType::Resources, Constant::AssetPriority::ConfigAsset, this);
    else
        return Fail(configAsset, "there is no config component", this);

    framework::DataTableComponent* tables = GameEntry::DataTable();
    for (const std::string& name : DataTableNames) {
        const std::string assetName = AssetUtility::GetDataTableAsset(name, false, AssetLoadType::Resources);
        m_LoadedFlag[assetName] = false;
        // A retry reads the tables anew.
        if (tables) tables->DestroyDataTable(std::string(DataTableExtension::DataRowClassPrefixName) + name);
        // Passing this as user data is what lets the handlers tell these reads from those of other
        // callers.
        DataTableExtension::LoadDataTable(tables, name, assetName, AssetLoadType::Resources, this);
    }

    const std::string dictionaryAsset = AssetUtility::GetDictionaryAsset(DictionaryName, false, AssetLoadType::Resources);
    m_LoadedFlag[dictionaryAsset] = false;
    if (framework::LocalizationComponent* localization = GameEntry::Localization())
        localization->ReadData(dictionaryAsset, AssetLoadType::Resources, Constant::AssetPriority::DictionaryAsset, this);
    else
        Fail(dictionaryAsset, "there is no localization component", this);
}

void ProcedurePreload::OnLeave(ProcedureOwner& owner, bool isShutdown) {
    // After this no load event reaches the procedure, and with m_Owner cleared a late Fail has no
    // effect either.
    Subscriptions(false);
    m_Owner = nullptr;
    ProcedureBase::OnLeave(owner, isShutdown);
}

void ProcedurePreload::OnUpdate(ProcedureOwner& owner, float elapseSeconds, float realElapseSeconds) {
    ProcedureBase::OnUpdate(owner, elapseSeconds, realElapseSeconds);
    // Also protects the config pointer below: a missing config component has already failed in
    // OnEnter, so the code after this line is not reached without one.
    if (m_Failed) return;
    // One configuration, four tables and one dictionary: a single false entry among them keeps the
    // procedure waiting until a later update.
    for (auto& [name, loaded] : m_LoadedFlag)
        if (!loaded) return;
    framework::ConfigComponent* config = GameEntry::Config();
    // The file can load and still lack the first scene. Checking here turns that into a start-up
    // problem instead of a change to whatever id GetInt would give for a missing entry.
    if (!config->HasConfig(MenuSceneConfig)) {
        const std::string configAsset = AssetUtility::GetConfigAsset(ConfigName, false, AssetLoadType::Resources);
        return Fail(configAsset, fmt::format("it has no \"{0}\" (the id of the first scene)", MenuSceneConfig), this);
    }
    // Stored on the owner before the change, so the id is already there when the next procedure is
    // entered.
    owner.SetData<int>(NextSceneIdKey, config->GetInt(MenuSceneConfig));
    ChangeState<ProcedureChangeScene>(owner);
}

// The user data is checked before the map is touched, since indexing with a foreign asset name
// would add an entry to it.
void ProcedurePreload::Loaded(const std::string& assetName, void* userData) {
    if (userData == this) m_LoadedFlag[assetName] = true;
}

// The first failure of a pass stops the start-up; the others have their error lines from the readers.
void ProcedurePreload::Fail(const std::string& assetName, const std::string& reason, void* userData) {
    if (userData != this || m_Failed || !m_Owner) return;
    // Latched before reporting, so further failures of the same pass raise no second report and
    // OnUpdate stands still.
    m_Failed = true;
    StartupProblem::Report(assetName, fmt::format("{0} could not be loaded: {1}", assetName, reason),
                           StartupProblem::Reenter(this, *m_Owner));
}

void ProcedurePreload::OnLoadConfigSuccess(void*, const framework::GameEventArgs& e) {
    auto& loaded = static_cast<const framework::LoadConfigSuccessEventArgs&>(e);
    Loaded(loaded.ConfigAssetName(), loaded.UserData());
}

// The flag of the failed asset stays false; only a new entry starts the read again.
void ProcedurePreload::OnLoadConfigFailure(void*, const framework::GameEventArgs& e) {
    auto& failed = static_cast<const framework::LoadConfigFailureEventArgs&>(e);
    Fail(failed.ConfigAssetName(), failed.ErrorMessage(), failed.UserData());
}

void ProcedurePreload::OnLoadDataTableSuccess(void*, const framework::GameEventArgs& e) {
    auto& loaded = static_cast<const framework::LoadDataTableSuccessEventArgs&>(e);
    Loaded(loaded.DataTableAssetName(), loaded.UserData());
}

void ProcedurePreload::OnLoadDataTableFailure(void*, const framework::GameEventArgs& e) {
    auto& failed = static_cast<const framework::LoadDataTableFailureEventArgs&>(e);
    Fail(failed.DataTableAssetName(), failed.ErrorMessage(), failed.UserData());
}

void ProcedurePreload::OnLoadDictionarySuccess(void*, const framework::GameEventArgs& e) {
    auto& loaded = static_cast<const framework::LoadDictionarySuccessEventArgs&>(e);
    Loaded(loaded.DictionaryAssetName(), loaded.UserData());
}

void ProcedurePreload::OnLoadDictionaryFailure(void*, const framework::GameEventArgs& e) {
    auto& failed = static_cast<const framework::LoadDictionaryFailureEventArgs&>(e);
    Fail(failed.DictionaryAssetName(), failed.ErrorMessage(), failed.UserData());
}

}  // namespace VeloraGame
