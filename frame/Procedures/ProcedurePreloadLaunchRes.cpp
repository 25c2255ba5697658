/*
 * Loads two data tables and the main font side by side and moves on once all three flags in
 * m_LoadedFlag are true. The tables report through events, filtered by user data, while the font
 * reports through callbacks bound to the current pass. Failures of either kind go to Fail, which
 * reports the first one and offers a new entry as the retry. That entry clears the flags and
 * counts m_Pass up.
 */
#include "frame/Procedures/ProcedurePreloadLaunchRes.h"

#include <fmt/format.h>

#include "frame/AssetUtility.h"
#include "frame/Constant.h"
#include "frame/DataTableExtension.h"
#include "frame/GameEntry.h"
#include "frame/Procedures/ProcedureEvents.h"
#include "frame/Procedures/ProcedurePrivacy.h"
#include "frame/Procedures/StartupProblem.h"
#include "frame/UI/UGuiForm.h"
#include "framework/DataTableComponent.h"
#include "framework/LoadEvents.h"

namespace VeloraGame {

const std::vector<std::string> ProcedurePreloadLaunchRes::DataTableNames{"UIForm", "UISound"};

void ProcedurePreloadLaunchRes::OnEnter(ProcedureOwner& owner) {
    ProcedureBase::OnEnter(owner);
    // Fail needs the owner for its retry and ignores failures while it is null, so this comes
    // before any load.
    m_Owner = &owner;
    m_Failed = false;
    // The callbacks below capture this number by value. If pass 1 fails on a table and is retried,
    // m_Pass becomes 2, and a font result still under way from pass 1 no longer matches.
    const unsigned pass = ++m_Pass;
    m_LoadedFlag.clear();
    // Subscribed before the loads start, so that no result can come before its handler is in
    // place.
    ProcedureEvents::Subscribe(framework::LoadDataTableSuccessEventArgs::EventId,
                               framework::EventHandler::Bind(this, &ProcedurePreloadLaunchRes::OnLoadDataTableSuccess));
    ProcedureEvents::Subscribe(framework::LoadDataTableFailureEventArgs::EventId,
                               framework::EventHandler::Bind(this, &ProcedurePreloadLaunchRes::OnLoadDataTableFailure));
    framework::DataTableComponent* tables = GameEntry::DataTable();
    for (const std::string& name : DataTableNames) {
        std::string assetName = AssetUtility::GetDataTableAsset(name, false, framework::AssetLoadType::Resources);
        // Keyed by the same asset name that the success event carries, and entered before the load
        // so that an early result is not reset.
        m_LoadedFlag[assetName] = false;
        // A retry reads the tables anew.
        if (tables) tables->DestroyDataTable(std::string(DataTableExtension::DataRowClassPrefixName) + name);
        DataTableExtension::LoadDataTable(tables, name, assetName, framework::AssetLoadType::Resources, this);
    }
    // The font's flag has a key of its own, "Font.FontMain-CN", rather than the asset name; the
    // success callback captures that key to find the entry again.
    const std::string fontKey = fmt::format("Font.{0}", MainFontName);
    m_LoadedFlag[fontKey] = false;
    const std::string fontAsset = AssetUtility::GetFontAsset(MainFontName, framework::AssetLoadType::Resources);
    framework::ResourceComponent* resource = GameEntry::Resource();
    // The font's flag is already false at this point, so the procedure cannot move on without a
    // loader, even if both tables arrive.
    if (!resource) return Fail(fontAsset, "there is no resource loader");
    framework::LoadAssetCallbacks callbacks;
    // The key and the pass are copied into the callback because it may run after OnEnter has
    // returned.
    callbacks.success = [this, pass, fontKey](const std::string&, std::shared_ptr<const framework::Asset> asset, float,
                                              void*) {
        // Without this check a late font of an earlier pass would mark the current pass's font as
        // loaded.
        if (pass != m_Pass) return;
        m_LoadedFlag[fontKey] = true;
        UGuiForm::SetMainFont(std::move(asset));
    };
    callbacks.failure = [this, pass](const std::string& assetName, framework::LoadResourceStatus, const std::string& error,
                                     void*) {
        if (pass == m_Pass) Fail(assetName, "Can not load font: " + error);
    };
    resource->LoadAsset(fontAsset, framework::AssetLoadType::Resources, Constant::AssetPriority::FontAsset,
                        std::move(callbacks), this);
}

void ProcedurePreloadLaunchRes::OnLeave(ProcedureOwner& owner, bool isShutdown) {
    ProcedureEvents::Unsubscribe(framework::LoadDataTableSuccessEventArgs::EventId,
                                 framework::EventHandler::Bind(this, &ProcedurePreloadLaunchRes::OnLoadDataTableSuccess));
    ProcedureEvents::Unsubscribe(framework::LoadDataTableFailureEventArgs::EventId,
                                 framework::EventHandler::Bind(this, &ProcedurePreloadLaunchRes::OnLoadDataTableFailure));
    // From here on Fail does nothing, which also covers a font failure arriving after the
    // procedure was left; the font callbacks are not withdrawn by the unsubscribing above.
    m_Owner = nullptr;
    ProcedureBase::OnLeave(owner, isShutdown);
}

void ProcedurePreloadLaunchRes::OnUpdate(ProcedureOwner& owner, float elapseSeconds, float realElapseSeconds) {
    ProcedureBase::OnUpdate(owner, elapseSeconds, realElapseSeconds);
    // No look at m_Failed is needed: a load that failed leaves its flag false, and that alone
    // keeps the procedure here until a retry.
    for (auto& [name, loaded] : m_LoadedFlag)
        if (!loaded) return;
    ChangeState<ProcedurePrivacy>(owner);
}

void ProcedurePreloadLaunchRes::OnLoadDataTableSuccess(void*, const framework::GameEventArgs& e) {
    auto& loaded = static_cast<const framework::LoadDataTableSuccessEventArgs&>(e);
    // Other table loads raise the same event; letting them through would add foreign entries to
    // the map.
    if (loaded.UserData() != this) return;
    m_LoadedFlag[loaded.DataTableAssetName()] = true;
}

void ProcedurePreloadLaunchRes::OnLoadDataTableFailure(void*, const framework::GameEventArgs& e) {
    auto& failed = static_cast<const framework::LoadDataTableFailureEventArgs&>(e);
    if (failed.UserData() != this) return;
    Fail(failed.DataTableAssetName(), failed.ErrorMessage());
}

// The first failure of a pass stops the start-up; the others have their error lines from the readers.
void ProcedurePreloadLaunchRes::Fail(const std::string& assetName, const std::string& reason) {
    // Set once per pass and cleared in OnEnter, so two failing tables lead to one report.
    if (m_Failed || !m_Owner) return;
    m_Failed = true;
    StartupProblem::Report(assetName, fmt::format("{0} could not be loaded: {1}", assetName, reason),
                           StartupProblem::Reenter(this, *m_Owner));
}

}  // namespace VeloraGame
