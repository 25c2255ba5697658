#include "frame/Procedures/ProcedurePreloadLaunchRes.h"

#include <fmt/format.h>

#include "engine/Log.h"
#include "frame/AssetUtility.h"
#include "frame/Constant.h"
#include "frame/DataTableExtension.h"
#include "frame/GameEntry.h"
#include "frame/UI/UGuiForm.h"
#include "framework/EventComponent.h"
#include "framework/LoadEvents.h"

namespace VeloraGame {

const std::vector<std::string> ProcedurePreloadLaunchRes::DataTableNames{"UIForm", "UISound"};

void ProcedurePreloadLaunchRes::OnEnter(ProcedureOwner& owner) {
    ProcedureBase::OnEnter(owner);
    m_LoadedFlag.clear();
    m_Waiting = false;
    if (auto* events = GameEntry::Event()) {
        events->Subscribe(framework::LoadDataTableSuccessEventArgs::EventId,
                          framework::EventHandler::Bind(this, &ProcedurePreloadLaunchRes::OnLoadDataTableSuccess));
        events->Subscribe(framework::LoadDataTableFailureEventArgs::EventId,
                          framework::EventHandler::Bind(this, &ProcedurePreloadLaunchRes::OnLoadDataTableFailure));
    }
    for (const std::string& name : DataTableNames) {
        std::string assetName = AssetUtility::GetDataTableAsset(name, false, framework::AssetLoadType::Resources);
        m_LoadedFlag[assetName] = false;
        DataTableExtension::LoadDataTable(GameEntry::DataTable(), name, assetName, framework::AssetLoadType::Resources, this);
    }
    const std::string fontKey = fmt::format("Font.{0}", MainFontName);
    m_LoadedFlag[fontKey] = false;
    if (auto* resource = GameEntry::Resource()) {
        framework::LoadAssetCallbacks callbacks;
        callbacks.success = [this, fontKey](const std::string&, std::shared_ptr<const framework::Asset> asset, float, void*) {
            m_LoadedFlag[fontKey] = true;
            UGuiForm::SetMainFont(std::move(asset));
        };
        callbacks.failure = [](const std::string& assetName, framework::LoadResourceStatus, const std::string& error, void*) {
            engine::Log::Error("Can not load font '{0}': {1}", assetName, error);
        };
        resource->LoadAsset(AssetUtility::GetFontAsset(MainFontName, framework::AssetLoadType::Resources),
                            framework::AssetLoadType::Resources, Constant::AssetPriority::FontAsset, std::move(callbacks), this);
    }
}

void ProcedurePreloadLaunchRes::OnLeave(ProcedureOwner& owner, bool isShutdown) {
    if (auto* events = GameEntry::Event()) {
        events->Unsubscribe(framework::LoadDataTableSuccessEventArgs::EventId,
                            framework::EventHandler::Bind(this, &ProcedurePreloadLaunchRes::OnLoadDataTableSuccess));
        events->Unsubscribe(framework::LoadDataTableFailureEventArgs::EventId,
                            framework::EventHandler::Bind(this, &ProcedurePreloadLaunchRes::OnLoadDataTableFailure));
    }
    ProcedureBase::OnLeave(owner, isShutdown);
}

void ProcedurePreloadLaunchRes::OnUpdate(ProcedureOwner& owner, float elapseSeconds, float realElapseSeconds) {
    ProcedureBase::OnUpdate(owner, elapseSeconds, realElapseSeconds);
    for (auto& [name, loaded] : m_LoadedFlag)
        if (!loaded) return;
    constexpr const char* next = "VeloraGame.ProcedurePrivacy";
    if (!owner.GetState(next)) {
        if (!m_Waiting) engine::Log::Warning("Launch resources are ready; the start-up waits for {0}, which this build lacks", next);
        m_Waiting = true;
        return;
    }
    owner.ChangeState(next);
}

void ProcedurePreloadLaunchRes::OnLoadDataTableSuccess(void*, const framework::GameEventArgs& e) {
    auto& loaded = static_cast<const framework::LoadDataTableSuccessEventArgs&>(e);
    if (loaded.UserData() != this) return;
    m_LoadedFlag[loaded.DataTableAssetName()] = true;
}

void ProcedurePreloadLaunchRes::OnLoadDataTableFailure(void*, const framework::GameEventArgs&) {}

}  // namespace VeloraGame
