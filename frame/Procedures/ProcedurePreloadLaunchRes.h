#pragma once
// Preloads what the start-up forms need: the form and UI sound tables and the main font, then on to the privacy
// consent. A table or the font that does not load stops the start-up (StartupProblem: retry or quit in the
// window, exit code 1 otherwise); a retry enters this procedure again and reads everything anew.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "frame/ProcedureBase.h"
#include "framework/GameEventArgs.h"
#include "framework/ResourceComponent.h"

namespace VeloraGame {

class ProcedurePreloadLaunchRes : public ProcedureBase {
public:
    static const std::vector<std::string> DataTableNames;
    static constexpr const char* MainFontName = "FontMain-CN";

    bool UseNativeDialog() const override { return false; }
    void OnEnter(ProcedureOwner& owner) override;
    void OnUpdate(ProcedureOwner& owner, float elapseSeconds, float realElapseSeconds) override;
    void OnLeave(ProcedureOwner& owner, bool isShutdown) override;

private:
    void OnLoadDataTableSuccess(void* sender, const framework::GameEventArgs& e);
    void OnLoadDataTableFailure(void* sender, const framework::GameEventArgs& e);
    void Fail(const std::string& assetName, const std::string& reason);

    std::map<std::string, bool> m_LoadedFlag;
    ProcedureOwner* m_Owner = nullptr;
    bool m_Failed = false;
    // Tells this pass's font callback from one of a pass before a retry.
    unsigned m_Pass = 0;
};

}  // namespace VeloraGame
