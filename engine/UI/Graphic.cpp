/*
 * Keeps a graphic listed with the event system while it is enabled, and works out its rect, colour
 * and order on each call from its object's RectTransform, canvas and canvas groups.
 */
#include "engine/UI/Graphic.h"

#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/EventSystem.h"
#include "engine/UI/RectTransform.h"

namespace engine {

void Graphic::OnEnable() {
    // Register does not look for duplicates, so the flag prevents a second entry. Without an
    // engine it stays false, and a later OnEnable can still register.
    if (Engine* e = Engine::TryGet(); e && !m_registered) {
        e->GetEventSystem().Register(*this);
        m_registered = true;
    }
}

void Graphic::OnDisable() {
    if (Engine* e = Engine::TryGet(); e && m_registered) e->GetEventSystem().Unregister(*this);
    m_registered = false;
}

RectTransform* Graphic::GetRectTransform() const { return GetComponent<RectTransform>(); }

Canvas* Graphic::GetCanvas() const { return Canvas::Of(GetSceneObject()); }

engine::Rect Graphic::ScreenRect() const {
    const RectTransform* rt = GetRectTransform();
    return rt ? rt->ScreenRect() : engine::Rect{};
}

glm::vec4 Graphic::EffectiveColor() const {
    glm::vec4 c = color;
    // A colour alpha of 0.8 under an effective group alpha of 0.5 gives 0.4.
    c.w *= CanvasGroup::EffectiveAlpha(GetSceneObject());
    return c;
}

int Graphic::SortingOrder() const {
    const Canvas* canvas = GetCanvas();
    return canvas ? canvas->EffectiveSortingOrder() : 0;
}

bool Graphic::IsDrawn() const {
    if (!IsActiveAndEnabled()) return false;
    const Canvas* canvas = GetCanvas();
    return canvas && canvas->IsShown();
}

}  // namespace engine
