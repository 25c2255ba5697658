#pragma once
// A button look for any UI object: it dims a little under the pointer and more while pressed with the primary
// button, through a canvas group on its object, and runs the template's hover and click event lists.
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/EventList.h"
#include "engine/UI/PointerHandler.h"

namespace VeloraGame {

class CommonButton : public engine::Component, public engine::PointerHandler {
public:
    static constexpr float FadeTime = 0.3f;
    static constexpr float OnHoverAlpha = 0.7f;
    static constexpr float OnClickAlpha = 0.6f;

    // Scene-configured.
    engine::EventList m_OnHover;
    engine::EventList m_OnClick;

    void Awake() override;
    void OnDisable() override;
    void OnPointerEnter() override;
    void OnPointerExit() override;
    void OnPointerDown(int button) override;
    void OnPointerUp(int button) override;

private:
    void FadeTo(float alpha);
    void SetAlpha(float alpha);

    engine::Ref<engine::CanvasGroup> m_CanvasGroup;
};

}  // namespace VeloraGame
