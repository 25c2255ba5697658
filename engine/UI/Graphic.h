#pragma once
// Something a canvas draws: a colour, a rect (its object's RectTransform) and whether the pointer can hit it.
// Graphics on active objects register with the engine's event system while enabled; a subclass that overrides
// OnEnable or OnDisable calls these first.
#include <glm/vec4.hpp>

#include "engine/Component.h"
#include "engine/UI/Rect.h"

namespace engine {

class Canvas;
class RectTransform;

class Graphic : public Component {
public:
    glm::vec4 color{1.f, 1.f, 1.f, 1.f};  // RGBA, 0..1
    bool raycastTarget = true;

    void OnEnable() override;
    void OnDisable() override;

    RectTransform* GetRectTransform() const;
    Canvas* GetCanvas() const;  // the nearest canvas at or above its object
    // Its rect on the screen; empty without a RectTransform.
    engine::Rect ScreenRect() const;
    // Its colour with the alpha of every canvas group above it multiplied in: what the renderer draws.
    glm::vec4 EffectiveColor() const;
    // Its canvas's effective sorting order (0 without a canvas).
    int SortingOrder() const;
    // Active, enabled and under a shown canvas: drawn.
    bool IsDrawn() const;

protected:
    Graphic() = default;

private:
    bool m_registered = false;
};

}  // namespace engine
