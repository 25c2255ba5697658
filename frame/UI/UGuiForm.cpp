/*
 * Carries a form from set-up to closing: OnInit prepares its canvas, canvas group and rect, OnOpen
 * and OnResume fade it in, and Close fades it out before handing it to the UI component. The fades
 * are routines on the form itself, and each new one stops the last. The remaining overrides mostly
 * pass the event to the base class.
 */
#include "frame/UI/UGuiForm.h"

#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/UI/GraphicRaycaster.h"
#include "engine/UI/RectTransform.h"
#include "frame/GameEntry.h"
#include "frame/SoundExtension.h"
#include "frame/UI/UGuiGroupHelper.h"
#include "frame/UI/UIExtension.h"

namespace VeloraGame {

// Pure virtual in the class, but still needs a body because derived destructors call it.
UGuiForm::~UGuiForm() = default;

void UGuiForm::SetMainFont(std::shared_ptr<const framework::Asset> mainFont) {
    if (!mainFont) {
        engine::Log::Warning("Main font is invalid: the forms keep the font they had");
        return;
    }
    s_MainFont = std::move(mainFont);
}

void UGuiForm::Close(bool ignoreFade) {
    // Ends a fade-in that would fight over the alpha, and an earlier Close still fading, which
    // would otherwise close the form a second time.
    StopAllRoutines();
    if (ignoreFade) CloseNow();
    else StartRoutine(CloseCo(FadeTime));
}

engine::Routine UGuiForm::CloseCo(float duration) {
    co_await UIExtension::FadeToAlpha(m_CanvasGroup.Get(), 0.f, duration);
    CloseNow();
}

void UGuiForm::CloseNow() {
    framework::UIComponent* ui = GameEntry::UI();
    if (!ui) {
        engine::Log::Warning("UI form '{0}' cannot close: there is no UI component", Name());
        return;
    }
    UIExtension::CloseUIForm(ui, this);
}

void UGuiForm::PlayUISound(int uiSoundId) {
    SoundExtension::PlayUISound(GameEntry::Sound(), uiSoundId, framework::AssetLoadType::Resources);
}

void UGuiForm::PlayUISoundBundle(int uiSoundId) {
    SoundExtension::PlayUISound(GameEntry::Sound(), uiSoundId, framework::AssetLoadType::AssetBundle);
}

void UGuiForm::OnInit(void* userData) {
    framework::UIFormLogic::OnInit(userData);
    engine::SceneObject& object = GetSceneObject();
    m_CachedCanvas = object.GetOrAddComponent<engine::Canvas>();
    m_CachedCanvas->overrideSorting = true;
    // Read before any depth change, since OnDepthChanged adds this value to every new depth.
    SetOriginalDepth(m_CachedCanvas->sortingOrder);
    m_CanvasGroup = object.GetOrAddComponent<engine::CanvasGroup>();
    engine::RectTransform* rect = object.GetOrAddComponent<engine::RectTransform>();
    // Anchors at opposite corners with no offset or extra size make the rect follow its parent's.
    rect->anchorMin = {0.f, 0.f};
    rect->anchorMax = {1.f, 1.f};
    rect->anchoredPosition = {0.f, 0.f};
    rect->sizeDelta = {0.f, 0.f};
    object.GetOrAddComponent<engine::GraphicRaycaster>();
}

void UGuiForm::OnRecycle() { framework::UIFormLogic::OnRecycle(); }

void UGuiForm::FadeIn() {
    // FadeToAlpha starts from the current alpha, so a form already at 1 would show no fade without
    // this.
    if (engine::CanvasGroup* group = m_CanvasGroup.Get()) group->alpha = 0.f;
    StopAllRoutines();
    StartRoutine(UIExtension::FadeToAlpha(m_CanvasGroup.Get(), 1.f, FadeTime));
}

void UGuiForm::OnOpen(void* userData) {
    framework::UIFormLogic::OnOpen(userData);
    FadeIn();
}

void UGuiForm::OnClose(bool isShutdown, void* userData) { framework::UIFormLogic::OnClose(isShutdown, userData); }
void UGuiForm::OnPause() { framework::UIFormLogic::OnPause(); }

void UGuiForm::OnResume() {
    framework::UIFormLogic::OnResume();
    FadeIn();
}

void UGuiForm::OnCover() { framework::UIFormLogic::OnCover(); }
void UGuiForm::OnReveal() { framework::UIFormLogic::OnReveal(); }
void UGuiForm::OnRefocus(void* userData) { framework::UIFormLogic::OnRefocus(userData); }

void UGuiForm::OnUpdate(float elapseSeconds, float realElapseSeconds) {
    framework::UIFormLogic::OnUpdate(elapseSeconds, realElapseSeconds);
}

void UGuiForm::OnDepthChanged(int uiGroupDepth, int depthInUIGroup) {
    const int oldDepth = Depth();
    framework::UIFormLogic::OnDepthChanged(uiGroupDepth, depthInUIGroup);
    // With group depth 2, form depth 3 and original depth 5 this gives 20000 + 300 + 5 = 20305;
    // from an old depth of 20105 the canvases move by 200.
    const int newDepth = UGuiGroupHelper::DepthFactor * uiGroupDepth + DepthFactor * depthInUIGroup + OriginalDepth();
    const int deltaDepth = newDepth - oldDepth;
    m_CachedCanvasContainer = GetSceneObject().GetComponentsInChildren<engine::Canvas>(true);
    for (engine::Canvas* canvas : m_CachedCanvasContainer) canvas->sortingOrder += deltaDepth;
    // The raw pointers are good only for this pass, so none are kept.
    m_CachedCanvasContainer.clear();
}

}  // namespace VeloraGame
