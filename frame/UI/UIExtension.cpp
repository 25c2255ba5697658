#include "frame/UI/UIExtension.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/Slider.h"
#include "frame/AssetUtility.h"
#include "frame/Constant.h"
#include "frame/DataTables/DRUIForm.h"
#include "frame/GameEntry.h"
#include "frame/ProcedureBase.h"
#include "frame/UI/UGuiForm.h"
#include "framework/DataTableComponent.h"
#include "framework/ProcedureComponent.h"
#include "framework/UI/UIComponent.h"
#include "framework/UI/UIGroup.h"

namespace VeloraGame {

using framework::AssetLoadType;

namespace {

// Game-time sums of frame times drift by a few ulps; the engine's waits allow the same.
constexpr double kEpsilon = 1e-9;

float Lerp(float from, float to, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return float(from + (double(to) - from) * t);
}

// Runs set(from .. to) at the end of every frame until duration seconds have passed since the start. The elapsed
// time is the difference of the game clock between frames (the frame the routine starts in has already been
// counted, and a sum of rounded frame times would drift).
template <class Target, class Get, class Set>
engine::Routine Smooth(engine::Ref<Target> target, float to, float duration, Get get, Set set) {
    if (!target) co_return;
    const engine::Time& time = engine::Engine::Get().GetTime();
    const double length = engine::ExactSeconds(duration);
    const float from = get(*target);
    double elapsed = 0;
    double lastGame = time.TimeSinceStart(), lastReal = time.UnscaledTime();
    while (elapsed + kEpsilon < length) {
        set(*target, Lerp(from, to, elapsed / length));
        co_await engine::WaitFrameEnd{};
        if (!target) co_return;
        // Game time, except while the game is paused: a form opened over a paused game (a pausing dialog)
        // must still fade in, so then the fade goes on in real time.
        const double game = time.TimeSinceStart(), real = time.UnscaledTime();
        elapsed += time.TimeScale() > 0.f ? game - lastGame : real - lastReal;
        lastGame = game;
        lastReal = real;
    }
    set(*target, to);
}

const DRUIForm* FindRow(UIFormId uiFormId) {
    framework::DataTableComponent* tables = GameEntry::DataTable();
    auto* rows = tables ? tables->GetDataTable<DRUIForm>() : nullptr;
    if (!rows) {
        engine::Log::Warning("No UIForm data table is loaded: UI form {0} is unknown", int(uiFormId));
        return nullptr;
    }
    const DRUIForm* row = rows->GetDataRow(int(uiFormId));
    if (!row) engine::Log::Warning("Can not load UI form '{0}' from data table.", int(uiFormId));
    return row;
}

// Copies of the params of dialogs that are loading or open, so the dialog form can read them however long it
// takes to arrive.
struct KeptDialog {
    engine::Ref<framework::UIComponent> ui;
    int serialId = 0;
    std::unique_ptr<DialogParams> params;
};
std::vector<KeptDialog>& KeptDialogs() {
    static std::vector<KeptDialog> kept;
    return kept;
}

void ForgetFinishedDialogs() {
    std::erase_if(KeptDialogs(), [](const KeptDialog& k) {
        framework::UIComponent* ui = k.ui.Get();
        return !ui || !(ui->IsLoadingUIForm(k.serialId) || ui->HasUIForm(k.serialId));
    });
}

// A UIForm table with rows: one that failed to read stays empty.
bool HasUIFormTable() {
    framework::DataTableComponent* tables = GameEntry::DataTable();
    auto* rows = tables ? tables->GetDataTable<DRUIForm>() : nullptr;
    return rows && rows->Count() > 0;
}

// Before the UIForm table is read (or when it could not be), the dialog form still opens from its built-in
// template, once at a time, in the first UI group, pausing what it covers.
std::optional<int> OpenBuiltinDialogForm(framework::UIComponent* uiComponent, AssetLoadType assetLoadType,
                                         void* userData) {
    const std::string assetName = AssetUtility::GetUIFormAsset("DialogForm", AssetLoadType::Resources);
    const std::vector<framework::UIGroup*> groups = uiComponent->GetAllUIGroups();
    if (groups.empty() || uiComponent->IsLoadingUIForm(assetName) || uiComponent->HasUIForm(assetName))
        return std::nullopt;
    const int serialId = uiComponent->OpenUIForm(assetName, groups.front()->Name(), Constant::AssetPriority::UIFormAsset,
                                                 true, assetLoadType, userData);
    if (serialId == 0) return std::nullopt;
    return serialId;
}

}  // namespace

engine::Routine UIExtension::FadeToAlpha(engine::CanvasGroup* canvasGroup, float alpha, float duration) {
    return Smooth(
        engine::Ref<engine::CanvasGroup>(canvasGroup), alpha, duration, [](engine::CanvasGroup& g) { return g.alpha; },
        [](engine::CanvasGroup& g, float a) { g.alpha = a; });
}

engine::Routine UIExtension::SmoothValue(engine::Slider* slider, float value, float duration) {
    return Smooth(
        engine::Ref<engine::Slider>(slider), value, duration, [](engine::Slider& s) { return s.Value(); },
        [](engine::Slider& s, float v) { s.SetValue(v); });
}

bool UIExtension::HasUIForm(framework::UIComponent* uiComponent, UIFormId uiFormId, AssetLoadType assetLoadType,
                            const std::string& uiGroupName) {
    return GetUIForm(uiComponent, uiFormId, assetLoadType, uiGroupName) != nullptr;
}

framework::UIForm* UIExtension::GetUIForm(framework::UIComponent* uiComponent, UIFormId uiFormId,
                                          AssetLoadType assetLoadType, const std::string& uiGroupName) {
    if (!uiComponent) return nullptr;
    const DRUIForm* row = FindRow(uiFormId);
    if (!row) return nullptr;
    const std::string assetName = AssetUtility::GetUIFormAsset(row->AssetName(), assetLoadType);
    if (uiGroupName.empty()) return uiComponent->GetUIForm(assetName);
    framework::UIGroup* group = uiComponent->GetUIGroup(uiGroupName);
    return group ? group->GetUIForm(assetName) : nullptr;
}

void UIExtension::CloseUIForm(framework::UIComponent* uiComponent, UGuiForm* uiForm) {
    if (!uiComponent || !uiForm) return;
    uiComponent->CloseUIForm(uiForm->UIForm());
}

void UIExtension::OpenDialog(framework::UIComponent* uiComponent, const DialogParams& dialogParams,
                             AssetLoadType assetLoadType) {
    framework::ProcedureComponent* procedures = GameEntry::Procedure();
    auto* procedure = procedures ? dynamic_cast<ProcedureBase*>(procedures->CurrentProcedure()) : nullptr;
    if (procedure && procedure->UseNativeDialog()) {
        OpenNativeDialog(dialogParams);
        return;
    }
    OpenDialogForm(uiComponent, dialogParams, assetLoadType);
}

void UIExtension::OpenDialogForm(framework::UIComponent* uiComponent, const DialogParams& dialogParams,
                                 AssetLoadType assetLoadType) {
    if (!uiComponent) return;
    ForgetFinishedDialogs();
    auto kept = std::make_unique<DialogParams>(dialogParams);
    std::optional<int> serialId = HasUIFormTable()
                                      ? OpenUIForm(uiComponent, UIFormId::DialogForm, assetLoadType, kept.get())
                                      : OpenBuiltinDialogForm(uiComponent, assetLoadType, kept.get());
    if (serialId && (uiComponent->IsLoadingUIForm(*serialId) || uiComponent->HasUIForm(*serialId)))
        KeptDialogs().push_back(KeptDialog{uiComponent, *serialId, std::move(kept)});
}

void UIExtension::OpenNativeDialog(const DialogParams& dialogParams) {
    if (dialogParams.OnClickConfirm) dialogParams.OnClickConfirm(dialogParams.UserData);
}

std::optional<int> UIExtension::OpenUIForm(framework::UIComponent* uiComponent, UIFormId uiFormId,
                                           AssetLoadType assetLoadType, void* userData) {
    if (!uiComponent) return std::nullopt;
    const DRUIForm* row = FindRow(uiFormId);
    if (!row) return std::nullopt;
    const std::string assetName = AssetUtility::GetUIFormAsset(row->AssetName(), AssetLoadType::Resources);
    if (!row->AllowMultiInstance() && (uiComponent->IsLoadingUIForm(assetName) || uiComponent->HasUIForm(assetName)))
        return std::nullopt;
    const int serialId = uiComponent->OpenUIForm(assetName, row->UIGroupName(), Constant::AssetPriority::UIFormAsset,
                                                 row->PauseCoveredUIForm(), assetLoadType, userData);
    if (serialId == 0) return std::nullopt;
    return serialId;
}

}  // namespace VeloraGame
