#pragma once
// Preloads the game configuration: "DefaultConfig", the entity, music, scene and sound tables and the "Default"
// dictionary of the current language; then stores the configuration's "Scene.Menu" as "NextSceneId" and moves on
// to the scene change. Anything that does not load, or a configuration without "Scene.Menu", stops the start-up
// (StartupProblem: retry or quit in the window, exit code 1 otherwise); a retry enters this procedure again.
#include <map>
#include <string>
#include <vector>

#include "frame/ProcedureBase.h"
#include "framework/GameEventArgs.h"

namespace VeloraGame {

class ProcedurePreload : public ProcedureBase {
public:
    static const std::vector<std::string> DataTableNames;
    static constexpr const char* ConfigName = "DefaultConfig";
    static constexpr const char* DictionaryName = "Default";
    static constexpr const char* MenuSceneConfig = "Scene.Menu";
    static constexpr const char* NextSceneIdKey = "NextSceneId";

    bool UseNativeDialog() const override { return false; }
    void OnEnter(ProcedureOwner& owner) override;
    void OnUpdate(ProcedureOwner& owner, float elapseSeconds, float realElapseSeconds) override;
    void OnLeave(ProcedureOwner& owner, bool isShutdown) override;

private:
    void OnLoadConfigSuccess(void* sender, const framework::GameEventArgs& e);
    void OnLoadConfigFailure(void* sender, const framework::GameEventArgs& e);
    void OnLoadDataTableSuccess(void* sender, const framework::GameEventArgs& e);
    void OnLoadDataTableFailure(void* sender, const framework::GameEventArgs& e);
    void OnLoadDictionarySuccess(void* sender, const framework::GameEventArgs& e);
    void OnLoadDictionaryFailure(void* sender, const framework::GameEventArgs& e);
    void Loaded(const std::string& assetName, void* userData);
    void Fail(const std::string& assetName, const std::string& reason, void* userData);
    void Subscriptions(bool subscribe);

    std::map<std::string, bool> m_LoadedFlag;
    ProcedureOwner* m_Owner = nullptr;
    bool m_Failed = false;
};

}  // namespace VeloraGame
