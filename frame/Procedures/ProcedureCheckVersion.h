#pragma once
// The first step of the updatable resource route: asks the version server (BuildInfo.CheckVersionUrl with the
// platform's folder name for "{0}") for the VersionInfo record. A forced update shows a two-button dialog (update
// opens BuildInfo.AndroidAppUrl in the browser when it is set, quit quits) and the chain stays here, the dialog
// shown again after every update press. Otherwise the record's UpdatePrefixUri becomes the loader's update
// prefix, and the chain goes on to ProcedureUpdateVersion when the kept version list is not the record's
// resource version (storing the four version list values), else to ProcedureVerifyResources.
//
// A request that fails or an answer that is not a VersionInfo record stops the start-up (StartupProblem: retry
// or quit in the window, exit code 1 headless), never a silent wait; a platform without a folder name too.
#include <optional>
#include <string>

#include "engine/Application.h"
#include "frame/ProcedureBase.h"
#include "framework/GameEventArgs.h"
#include "platform/VeloraPCC/VersionInfo.h"

namespace VeloraGame {

class ProcedureCheckVersion : public ProcedureBase {
public:
    bool UseNativeDialog() const override { return false; }
    void OnEnter(ProcedureOwner& owner) override;
    void OnUpdate(ProcedureOwner& owner, float elapseSeconds, float realElapseSeconds) override;
    void OnLeave(ProcedureOwner& owner, bool isShutdown) override;

    // "Windows", "MacOS", "IOS" or "Android"; nothing for any other platform.
    static std::optional<std::string> PlatformFolderName(engine::RuntimePlatform platform);

    bool CheckVersionComplete() const { return m_CheckVersionComplete; }
    bool NeedUpdateVersion() const { return m_NeedUpdateVersion; }
    const VeloraPCC::VersionInfo* GetVersionInfo() const { return m_VersionInfo ? &*m_VersionInfo : nullptr; }

private:
    void SendRequest();
    void OnWebRequestSuccess(void* sender, const framework::GameEventArgs& e);
    void OnWebRequestFailure(void* sender, const framework::GameEventArgs& e);
    void ShowForceUpdate();
    void Fail(const std::string& message, bool retry);

    bool m_CheckVersionComplete = false;
    bool m_NeedUpdateVersion = false;
    std::optional<VeloraPCC::VersionInfo> m_VersionInfo;
    ProcedureOwner* m_Owner = nullptr;
    int m_SerialId = 0;
    bool m_ShowForceUpdateAgain = false;
};

}  // namespace VeloraGame
