#pragma once
// Preloads what the start-up forms need: the form and UI sound tables and the main font.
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
    std::map<std::string, bool> m_LoadedFlag;
    bool m_Waiting = false;
};

}  // namespace VeloraGame
