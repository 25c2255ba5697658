/*
 * Maps pointer events to the alpha of a canvas group: entering and leaving fade, while pressing,
 * releasing and disabling set it at once. Both paths stop the running routine first, so one writer
 * owns the alpha.
 */
#include "frame/UI/CommonButton.h"

#include "engine/SceneObject.h"
#include "frame/UI/UIExtension.h"

namespace VeloraGame {

namespace {
constexpr int kPrimaryButton = 0;
}

void CommonButton::Awake() {
    m_CanvasGroup = GetSceneObject().GetOrAddComponent<engine::CanvasGroup>();
}

void CommonButton::FadeTo(float alpha) {
    StopAllRoutines();
    StartRoutine(UIExtension::FadeToAlpha(m_CanvasGroup.Get(), alpha, FadeTime));
}

// A fade still running would undo an alpha set at once, so it stops first.
void CommonButton::SetAlpha(float alpha) {
    StopAllRoutines();
    if (engine::CanvasGroup* group = m_CanvasGroup.Get()) group->alpha = alpha;
}

void CommonButton::OnPointerEnter() {
    FadeTo(OnHoverAlpha);
    m_OnHover.Invoke();
}

void CommonButton::OnPointerExit() { FadeTo(1.f); }

void CommonButton::OnPointerDown(int button) {
    if (button != kPrimaryButton) return;
    SetAlpha(OnClickAlpha);
    // The click list runs on the press, without waiting for the release.
    m_OnClick.Invoke();
}

void CommonButton::OnPointerUp(int button) {
    if (button != kPrimaryButton) return;
    SetAlpha(OnHoverAlpha);
}

// Undoes any dimming, so the button is not still dimmed when enabled again.
void CommonButton::OnDisable() { SetAlpha(1.f); }

}  // namespace VeloraGame
