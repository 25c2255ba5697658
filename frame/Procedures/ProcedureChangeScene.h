#pragma once
// Loads the first game scene. On enter it stops every sound, hides every entity, unloads what the scene loader
// has loaded and restores the normal game speed. A free game (BuildInfo.IsBaseGame false) goes on to
// ProcedureFreeGame. Otherwise the scene of "NextSceneId" is looked up in the Scene table and loaded by the scene
// loader with the build's load type (BuildInfo.UseAssetBundle); once it is there its background music (a Music
// id above 0) plays and the chain goes on to the menu (id 1) or the main procedure (any other). A scene id
// without a row, or a scene that fails to load, stops the start-up (StartupProblem).
#include "frame/ProcedureBase.h"
#include "framework/GameEventArgs.h"

namespace VeloraGame {

class ProcedureChangeScene : public ProcedureBase {
public:
    static constexpr int MenuSceneId = 1;

    bool UseNativeDialog() const override { return false; }
    void OnEnter(ProcedureOwner& owner) override;
    void OnUpdate(ProcedureOwner& owner, float elapseSeconds, float realElapseSeconds) override;
    void OnLeave(ProcedureOwner& owner, bool isShutdown) override;

private:
    void OnLoadSceneSuccess(void* sender, const framework::GameEventArgs& e);
    void OnLoadSceneFailure(void* sender, const framework::GameEventArgs& e);
    void OnLoadSceneUpdate(void* sender, const framework::GameEventArgs& e);
    void OnLoadSceneDependencyAsset(void* sender, const framework::GameEventArgs& e);
    void Subscriptions(bool subscribe);

    bool m_ChangeToMenu = false;
    bool m_IsChangeSceneComplete = false;
    int m_BackgroundMusicId = 0;
    ProcedureOwner* m_Owner = nullptr;
};

}  // namespace VeloraGame
