/*
 * Clears away what is playing and loaded, asks for one scene, and then waits. OnEnter does the
 * clearing and starts the load with this procedure as user data; the loader answers through
 * events, whose handlers use that user data to pick out their own load. Success only sets
 * m_IsChangeSceneComplete, and the following OnUpdate makes the state change. A failure leaves the
 * flag false, so the procedure stays current until the reported problem is dealt with.
 */
#include "frame/Procedures/ProcedureChangeScene.h"

#include <fmt/format.h>

#include "frame/AssetUtility.h"
#include "frame/BuiltinDataComponent.h"
#include "frame/Constant.h"
#include "frame/DataTables/DRScene.h"
#include "frame/GameEntry.h"
#include "frame/Procedures/ProcedureEvents.h"
#include "frame/Procedures/ProcedureFreeGame.h"
#include "frame/Procedures/ProcedureMain.h"
#include "frame/Procedures/ProcedureMenu.h"
#include "frame/Procedures/ProcedurePreload.h"
#include "frame/Procedures/StartupProblem.h"
#include "frame/SoundExtension.h"
#include "framework/BaseComponent.h"
#include "framework/DataTableComponent.h"
#include "framework/EntityComponent.h"
#include "framework/SceneComponent.h"
#include "framework/SceneEvents.h"
#include "framework/SoundComponent.h"

namespace VeloraGame {

using framework::EventHandler;

// One list serves both directions, so a handler added here is also removed on leave. Bind makes a
// new handler on every call, so unsubscribing relies on handlers of the same object and method
// matching each other.
void ProcedureChangeScene::Subscriptions(bool subscribe) {
    auto apply = [subscribe](int id, const EventHandler& handler) {
        subscribe ? ProcedureEvents::Subscribe(id, handler) : ProcedureEvents::Unsubscribe(id, handler);
    };
    apply(framework::LoadSceneSuccessEventArgs::EventId, EventHandler::Bind(this, &ProcedureChangeScene::OnLoadSceneSuccess));
    apply(framework::LoadSceneFailureEventArgs::EventId, EventHandler::Bind(this, &ProcedureChangeScene::OnLoadSceneFailure));
    apply(framework::LoadSceneUpdateEventArgs::EventId, EventHandler::Bind(this, &ProcedureChangeScene::OnLoadSceneUpdate));
    apply(framework::LoadSceneDependencyAssetEventArgs::EventId,
          EventHandler::Bind(this, &ProcedureChangeScene::OnLoadSceneDependencyAsset));
}

// Subscribes before it asks for the load, so the answer cannot arrive unheard. The exits that
// report a problem leave the procedure current with the flag false, and OnUpdate then does
// nothing.
void ProcedureChangeScene::OnEnter(ProcedureOwner& owner) {
    ProcedureBase::OnEnter(owner);
    m_Owner = &owner;
    // The same object can be entered again, for example by a retry; a flag left true from the last
    // visit would end the wait on the first update.
    m_IsChangeSceneComplete = false;
    Subscriptions(true);

    // Sounds still loading are stopped as well as loaded ones; otherwise one could start playing
    // after the change. The entities below are treated the same way.
    if (framework::SoundComponent* sound = GameEntry::Sound()) {
        sound->StopAllLoadingSounds();
        sound->StopAllLoadedSounds();
    }
    if (framework::EntityComponent* entity = GameEntry::Entity()) {
        entity->HideAllLoadingEntities();
        entity->HideAllLoadedEntities();
    }
    framework::SceneComponent* scene = GameEntry::Scene();
    if (scene)
        for (const std::string& name : scene->GetLoadedSceneAssetNames()) scene->UnloadScene(name);
    if (framework::BaseComponent* base = GameEntry::Base()) base->ResetNormalGameSpeed();

    const VeloraPCC::BuildInfo* buildInfo = GameEntry::BuiltinData() ? GameEntry::BuiltinData()->BuildInfo() : nullptr;
    // A missing build record takes this branch too. Past it buildInfo is not null, which the read
    // of UseAssetBundle below relies on.
    if (!buildInfo || !buildInfo->IsBaseGame) {
        ChangeState<ProcedureFreeGame>(owner);
        return;
    }

    // Without a stored id this is 0, which is not the menu and is looked up like any other id.
    // With 1 stored, m_ChangeToMenu becomes true; with 2 it is false and the main procedure
    // follows.
    const int sceneId = owner.GetData<int>(ProcedurePreload::NextSceneIdKey, 0);
    m_ChangeToMenu = sceneId == MenuSceneId;
    framework::DataTableComponent* tables = GameEntry::DataTable();
    auto* rows = tables ? tables->GetDataTable<DRScene>() : nullptr;
    const DRScene* row = rows ? rows->GetDataRow(sceneId) : nullptr;
    // A missing table component, a table that is not loaded and a missing row all end here as a
    // null row. No retry is passed on.
    if (!row) {
        StartupProblem::Report(fmt::format("scene {0}", sceneId),
                               fmt::format("scene {0} (\"{1}\") has no row in the Scene table", sceneId,
                                           ProcedurePreload::NextSceneIdKey));
        return;
    }
    // Tested only now because a free game leaves above without needing the scene loader.
    if (!scene) {
        StartupProblem::Report(row->AssetName(), fmt::format("scene '{0}' cannot be loaded: there is no scene loader",
                                                             row->AssetName()));
        return;
    }
    // The build's own load type: the shipped build reads its scenes from the built-in resources.
    const auto type = buildInfo->UseAssetBundle ? framework::AssetLoadType::AssetBundle : framework::AssetLoadType::Resources;
    // Kept in a field because the row is local to this method and the music starts later, in the
    // success handler.
    m_BackgroundMusicId = row->BackgroundMusicId();
    scene->LoadScene(AssetUtility::GetSceneAsset(row->AssetName(), type), Constant::AssetPriority::SceneAsset, type, this);
}

// Once m_Owner is null, the failure handler ignores whatever still reaches it.
void ProcedureChangeScene::OnLeave(ProcedureOwner& owner, bool isShutdown) {
    Subscriptions(false);
    m_Owner = nullptr;
    ProcedureBase::OnLeave(owner, isShutdown);
}

// The change is made here and not in the event handler, so the handlers are not unsubscribed by
// OnLeave while their own event is being delivered.
void ProcedureChangeScene::OnUpdate(ProcedureOwner& owner, float elapseSeconds, float realElapseSeconds) {
    ProcedureBase::OnUpdate(owner, elapseSeconds, realElapseSeconds);
    if (!m_IsChangeSceneComplete) return;
    if (m_ChangeToMenu)
        ChangeState<ProcedureMenu>(owner);
    else
        ChangeState<ProcedureMain>(owner);
}

// Loads started by others raise the same event, so those with different user data are skipped.
void ProcedureChangeScene::OnLoadSceneSuccess(void*, const framework::GameEventArgs& e) {
    if (static_cast<const framework::LoadSceneSuccessEventArgs&>(e).UserData() != this) return;
    if (m_BackgroundMusicId > 0) SoundExtension::PlayMusic(GameEntry::Sound(), m_BackgroundMusicId);
    m_IsChangeSceneComplete = true;
}

// The owner is tested as well because the retry dereferences it. Retrying enters this procedure
// anew, with the clearing and the table lookup done again.
void ProcedureChangeScene::OnLoadSceneFailure(void*, const framework::GameEventArgs& e) {
    auto& failed = static_cast<const framework::LoadSceneFailureEventArgs&>(e);
    if (failed.UserData() != this || !m_Owner) return;
    StartupProblem::Report(failed.SceneAssetName(),
                           fmt::format("scene '{0}' could not be loaded: {1}", failed.SceneAssetName(), failed.ErrorMessage()),
                           StartupProblem::Reenter(this, *m_Owner));
}

void ProcedureChangeScene::OnLoadSceneUpdate(void*, const framework::GameEventArgs&) {}

void ProcedureChangeScene::OnLoadSceneDependencyAsset(void*, const framework::GameEventArgs&) {}

}  // namespace VeloraGame
