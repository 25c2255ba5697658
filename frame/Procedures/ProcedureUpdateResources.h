#pragma once
// Downloads what ProcedureCheckResources found ("UpdateResourceCount", "UpdateResourceTotalCompressedLength"):
// on a carrier data network only after the player agrees in a two-button dialog (quit quits); with the progress
// view of BuiltinDataComponent::m_UpdateResourceFormTemplate showing the dictionary's "UpdateResource.Tips" with
// the resources updated and to update, the downloaded and total sizes, the progress and the speed. When every
// resource is in place the chain joins the start-up at ProcedurePreloadLaunchRes.
//
// A resource that still fails after its retries, or a disk without room for the update (checked before anything
// is downloaded, so the resources already there stay as they were), stops the start-up (StartupProblem): retry
// checks again and downloads only what is still missing.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/SceneObject.h"
#include "frame/ProcedureBase.h"
#include "framework/GameEventArgs.h"

namespace VeloraGame {

class UpdateResourceForm;

class ProcedureUpdateResources : public ProcedureBase {
public:
    struct UpdateLengthData {
        std::string Name;
        std::int64_t Length = 0;
    };

    bool UseNativeDialog() const override { return false; }
    void OnEnter(ProcedureOwner& owner) override;
    void OnUpdate(ProcedureOwner& owner, float elapseSeconds, float realElapseSeconds) override;
    void OnLeave(ProcedureOwner& owner, bool isShutdown) override;

    // "{0} Bytes" below 1024 bytes, else "{0:F2} KB", "MB", "GB", "TB", "PB" or "EB" by powers of 1024.
    static std::string GetByteLengthString(std::int64_t byteLength);

    UpdateResourceForm* Form() const;
    int UpdateSuccessCount() const { return m_UpdateSuccessCount; }

private:
    void StartUpdateResources();
    void RefreshProgress();
    void OnUpdateResourcesComplete(bool ok, const std::string& error);
    void OnResourceUpdateStart(void* sender, const framework::GameEventArgs& e);
    void OnResourceUpdateChanged(void* sender, const framework::GameEventArgs& e);
    void OnResourceUpdateSuccess(void* sender, const framework::GameEventArgs& e);
    void OnResourceUpdateFailure(void* sender, const framework::GameEventArgs& e);
    void SetLength(const std::string& name, std::int64_t length);
    void DestroyForm();

    bool m_UpdateResourcesComplete = false;
    int m_UpdateCount = 0;
    std::int64_t m_UpdateTotalCompressedLength = 0;
    int m_UpdateSuccessCount = 0;
    std::vector<UpdateLengthData> m_UpdateLengthData;
    engine::Ref<engine::SceneObject> m_UpdateResourceFormObject;
    engine::Ref<UpdateResourceForm> m_UpdateResourceForm;
    ProcedureOwner* m_Owner = nullptr;
};

}  // namespace VeloraGame
