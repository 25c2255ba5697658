/*
 * Downloads the pending resources and turns the loader's events into one progress figure. OnEnter
 * takes the count and total size from the owner's data, and StartUpdateResources runs at once or
 * after the player confirms. Start, change, success and failure events each write a resource's
 * current length into m_UpdateLengthData, which RefreshProgress sums for the form. The loader's
 * final callback only sets a flag or reports a problem; OnUpdate reads the flag and moves on.
 * OnLeave ends the subscriptions, destroys the form and clears m_Owner, which the callbacks test.
 */
#include "frame/Procedures/ProcedureUpdateResources.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "forms/UpdateResourceForm.h"
#include "frame/BuiltinDataComponent.h"
#include "frame/GameEntry.h"
#include "frame/Procedures/ProcedureCheckResources.h"
#include "frame/Procedures/ProcedureEvents.h"
#include "frame/Procedures/ProcedurePreloadLaunchRes.h"
#include "frame/Procedures/StartupProblem.h"
#include "frame/UI/DialogParams.h"
#include "frame/UI/UIExtension.h"
#include "framework/FrameworkComponent.h"
#include "framework/LocalizationComponent.h"
#include "framework/ResourceComponent.h"
#include "framework/ResourceEvents.h"

namespace VeloraGame {

using framework::EventHandler;

namespace {

// A missing dictionary entry shows as its own key, so the dialog still has a title and button
// texts.
std::string Text(const char* key) {
    framework::LocalizationComponent* localization = GameEntry::Localization();
    return localization && localization->HasRawString(key) ? localization->GetString(key) : std::string(key);
}

}  // namespace

// The loop compares the integer byte count with the next unit's threshold and divides once per
// step. For 1536 the threshold 1 << 20 is not reached, giving "1.50 KB"; 5242880 passes it but not
// 1 << 30, giving "5.00 MB". The bound on unit stops at EB, so the largest shift is 60 and stays
// within std::int64_t.
std::string ProcedureUpdateResources::GetByteLengthString(std::int64_t byteLength) {
    if (byteLength < 1024) return fmt::format("{0} Bytes", byteLength);
    static const char* const kUnits[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
    double value = static_cast<double>(byteLength);
    std::size_t unit = 0;
    value /= 1024.0;
    // Each unit holds values below 1024 of it; EB holds the rest.
    while (unit + 1 < std::size(kUnits) && byteLength >= (std::int64_t{1} << (10 * (unit + 2)))) {
        value /= 1024.0;
        ++unit;
    }
    return fmt::format("{0:.2f} {1}", value, kUnits[unit]);
}

void ProcedureUpdateResources::OnEnter(ProcedureOwner& owner) {
    ProcedureBase::OnEnter(owner);
    m_Owner = &owner;
    // The same object is entered again after a retry has gone back through the check, so the flag,
    // the counter and the lengths of the previous attempt must be reset. A flag left true would
    // make OnUpdate leave before anything was downloaded.
    m_UpdateResourcesComplete = false;
    // ProcedureCheckResources has to store both values before this state is entered; they are the
    // denominators of the progress shown.
    m_UpdateCount = owner.GetData<int>("UpdateResourceCount");
    m_UpdateTotalCompressedLength = owner.GetData<std::int64_t>("UpdateResourceTotalCompressedLength");
    m_UpdateSuccessCount = 0;
    m_UpdateLengthData.clear();
    // Subscribed before the update is started, so that no event of the first resource is missed.
    // OnLeave must undo the same four pairs of event and method.
    ProcedureEvents::Subscribe(framework::ResourceUpdateStartEventArgs::EventId,
                               EventHandler::Bind(this, &ProcedureUpdateResources::OnResourceUpdateStart));
    ProcedureEvents::Subscribe(framework::ResourceUpdateChangedEventArgs::EventId,
                               EventHandler::Bind(this, &ProcedureUpdateResources::OnResourceUpdateChanged));
    ProcedureEvents::Subscribe(framework::ResourceUpdateSuccessEventArgs::EventId,
                               EventHandler::Bind(this, &ProcedureUpdateResources::OnResourceUpdateSuccess));
    ProcedureEvents::Subscribe(framework::ResourceUpdateFailureEventArgs::EventId,
                               EventHandler::Bind(this, &ProcedureUpdateResources::OnResourceUpdateFailure));

    // On carrier data the method returns with the dialog open and nothing started. OnUpdate keeps
    // running meanwhile, but the completion flag stays false, so the procedure waits for the
    // answer.
    if (engine::Application::InternetReachability() == engine::NetworkReachability::ReachableViaCarrierDataNetwork) {
        DialogParams params;
        params.Mode = 2;
        params.Title = Text("UpdateResourceViaCarrierDataNetwork.Title");
        params.Message = Text("UpdateResourceViaCarrierDataNetwork.Message");
        params.ConfirmText = Text("UpdateResourceViaCarrierDataNetwork.UpdateButton");
        params.OnClickConfirm = [this](void*) {
            // The click can arrive after the state was left; a null m_Owner then keeps the
            // download from starting.
            if (m_Owner) StartUpdateResources();
        };
        params.CancelText = Text("UpdateResourceViaCarrierDataNetwork.QuitButton");
        params.OnClickCancel = [](void*) { framework::FrameworkRegistry::Shutdown(framework::ShutdownType::Quit); };
        params.UserData = this;
        UIExtension::OpenDialog(GameEntry::UI(), params);
        return;
    }
    StartUpdateResources();
}

void ProcedureUpdateResources::StartUpdateResources() {
    BuiltinDataComponent* builtin = GameEntry::BuiltinData();
    if (engine::SceneObject* formTemplate = builtin ? builtin->UpdateResourceFormTemplate() : nullptr) {
        // Cloned only when no live form is held, so a second start does not stack another one on
        // top. A missing template costs the progress view and not the update.
        if (!m_UpdateResourceFormObject.Get()) {
            engine::SceneObject* object = engine::Engine::Get().Clone(*formTemplate);
            m_UpdateResourceFormObject = object;
            m_UpdateResourceForm = object ? object->GetComponent<UpdateResourceForm>() : nullptr;
        }
    } else {
        engine::Log::Warning("BuiltinDataComponent has no m_UpdateResourceFormTemplate; the resource update shows no progress");
    }
    // Shows zero progress and the totals before the first event arrives.
    RefreshProgress();
    framework::ResourceComponent* resource = GameEntry::Resource();
    if (!resource) return OnUpdateResourcesComplete(false, "the update needs the resource loader");
    engine::Log::Info("Start update resources: {0} resources, {1}", m_UpdateCount, GetByteLengthString(m_UpdateTotalCompressedLength));
    // The loader may finish after OnLeave. The test also protects OnUpdateResourcesComplete, which
    // dereferences m_Owner on failure.
    resource->UpdateResources([this](bool ok, const std::string& error) {
        if (m_Owner) OnUpdateResourcesComplete(ok, error);
    });
}

void ProcedureUpdateResources::OnUpdateResourcesComplete(bool ok, const std::string& error) {
    if (ok) {
        engine::Log::Info("Update resources complete with no errors.");
        // The state change is left to OnUpdate, so it does not happen inside the loader's
        // callback.
        m_UpdateResourcesComplete = true;
        return;
    }
    // Checking again downloads only what is still missing.
    ProcedureOwner& owner = *m_Owner;
    StartupProblem::Report("the resource update", "the resources could not be updated: " + error, [&owner] {
        // Retry goes to the check and not back into this state, since the stored count and size
        // describe the failed attempt. If another state has become current meanwhile, the click
        // does nothing.
        if (dynamic_cast<ProcedureUpdateResources*>(owner.CurrentState())) owner.ChangeState<ProcedureCheckResources>();
    });
}

void ProcedureUpdateResources::OnUpdate(ProcedureOwner& owner, float elapseSeconds, float realElapseSeconds) {
    ProcedureBase::OnUpdate(owner, elapseSeconds, realElapseSeconds);
    // Refreshed on each update as well as on events, because the download speed changes between
    // them.
    if (m_UpdateResourceForm.Get()) RefreshProgress();
    if (!m_UpdateResourcesComplete) return;
    ChangeState<ProcedurePreloadLaunchRes>(owner);
}

void ProcedureUpdateResources::OnLeave(ProcedureOwner& owner, bool isShutdown) {
    ProcedureEvents::Unsubscribe(framework::ResourceUpdateStartEventArgs::EventId,
                                 EventHandler::Bind(this, &ProcedureUpdateResources::OnResourceUpdateStart));
    ProcedureEvents::Unsubscribe(framework::ResourceUpdateChangedEventArgs::EventId,
                                 EventHandler::Bind(this, &ProcedureUpdateResources::OnResourceUpdateChanged));
    ProcedureEvents::Unsubscribe(framework::ResourceUpdateSuccessEventArgs::EventId,
                                 EventHandler::Bind(this, &ProcedureUpdateResources::OnResourceUpdateSuccess));
    ProcedureEvents::Unsubscribe(framework::ResourceUpdateFailureEventArgs::EventId,
                                 EventHandler::Bind(this, &ProcedureUpdateResources::OnResourceUpdateFailure));
    DestroyForm();
    m_Owner = nullptr;
    ProcedureBase::OnLeave(owner, isShutdown);
}

// Clearing both references lets the next StartUpdateResources clone a fresh form. Calling this
// without a form is harmless.
void ProcedureUpdateResources::DestroyForm() {
    if (engine::SceneObject* object = m_UpdateResourceFormObject.Get()) engine::Engine::Get().Destroy(object);
    m_UpdateResourceFormObject = nullptr;
    m_UpdateResourceForm = nullptr;
}

// Null before the update starts, after the state is left, or when there is no form template.
UpdateResourceForm* ProcedureUpdateResources::Form() const { return m_UpdateResourceForm.Get(); }

// Adds the lengths recorded so far and divides by the compressed total. With 1000 and 500 bytes
// recorded out of 4000, progress is 0.375 and the text shows 37%, as the percentage is rounded
// down and reaches 100 only at the full size. A total of zero gives 0 instead of a division by
// zero, and the clamp keeps the bar within its range if more arrives than was announced.
void ProcedureUpdateResources::RefreshProgress() {
    std::int64_t current = 0;
    for (const UpdateLengthData& d : m_UpdateLengthData) current += d.Length;
    const float progress = m_UpdateTotalCompressedLength > 0
                               ? std::clamp(static_cast<float>(double(current) / double(m_UpdateTotalCompressedLength)), 0.f, 1.f)
                               : 0.f;
    framework::ResourceComponent* resource = GameEntry::Resource();
    const auto speed = static_cast<std::int64_t>(resource ? resource->DownloadSpeed() : 0.f);
    std::string text;
    // Without the dictionary entry the text stays empty and the form still gets the progress
    // value.
    if (framework::LocalizationComponent* localization = GameEntry::Localization();
        localization && localization->HasRawString("UpdateResource.Tips")) {
        text = localization->GetString("UpdateResource.Tips", m_UpdateSuccessCount, m_UpdateCount, GetByteLengthString(current),
                                       GetByteLengthString(m_UpdateTotalCompressedLength),
                                       fmt::format("{0}%", static_cast<int>(std::floor(progress * 100.f))),
                                       GetByteLengthString(speed));
    }
    if (UpdateResourceForm* form = m_UpdateResourceForm.Get()) form->SetProgress(progress, text);
}

// Replaces the recorded length instead of adding to it, because the events carry the running
// length of a resource. Reports of 100 and then 300 bytes count as 300, and a restarted resource
// is not counted twice. The name is the key, so each resource has one entry.
void ProcedureUpdateResources::SetLength(const std::string& name, std::int64_t length) {
    for (UpdateLengthData& d : m_UpdateLengthData)
        if (d.Name == name) {
            d.Length = length;
            return;
        }
    m_UpdateLengthData.push_back({name, length});
}

void ProcedureUpdateResources::OnResourceUpdateStart(void*, const framework::GameEventArgs& e) {
    const auto& ne = static_cast<const framework::ResourceUpdateStartEventArgs&>(e);
    // Registers the resource at zero, which also drops the bytes of an earlier attempt.
    SetLength(ne.ResourceName(), 0);
    RefreshProgress();
}

void ProcedureUpdateResources::OnResourceUpdateChanged(void*, const framework::GameEventArgs& e) {
    const auto& ne = static_cast<const framework::ResourceUpdateChangedEventArgs&>(e);
    SetLength(ne.ResourceName(), ne.CurrentLength());
    RefreshProgress();
}

void ProcedureUpdateResources::OnResourceUpdateSuccess(void*, const framework::GameEventArgs& e) {
    const auto& ne = static_cast<const framework::ResourceUpdateSuccessEventArgs&>(e);
    // The compressed length is recorded because the total is compressed too; another measure would
    // keep the sum from matching it.
    SetLength(ne.ResourceName(), ne.CompressedLength());
    ++m_UpdateSuccessCount;
    RefreshProgress();
}

void ProcedureUpdateResources::OnResourceUpdateFailure(void*, const framework::GameEventArgs& e) {
    const auto& ne = static_cast<const framework::ResourceUpdateFailureEventArgs&>(e);
    // What arrived of a failed attempt does not count.
    SetLength(ne.ResourceName(), 0);
    RefreshProgress();
}

}  // namespace VeloraGame
