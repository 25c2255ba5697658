#pragma once
// The layout of a UI object inside its parent's rect, in pixels.
//
// The anchors are fractions of the parent rect (0,0 its bottom-left, 1,1 its top-right). The object's rect is the
// anchor box grown by sizeDelta, placed so that its pivot (a fraction of its own rect) sits at the anchor box's
// pivot point moved by anchoredPosition. The parent rect is the nearest ancestor's RectTransform; a root canvas,
// or an object with no RectTransform above it, has the whole screen as its rect.
//
// The object's Transform applies on top: its local position (x, y) moves the rect and its local scale (x, y)
// scales it about the pivot, so tweens of position and scale move what is hit and drawn, children included.
// Rotation and z are not part of the layout.
#include <glm/vec2.hpp>

#include "engine/Component.h"
#include "engine/UI/Rect.h"

namespace engine {

class RectTransform : public Component {
public:
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 anchoredPosition{0.f, 0.f};
    glm::vec2 sizeDelta{100.f, 100.f};
    glm::vec2 pivot{0.5f, 0.5f};

    // The rect's corners relative to the anchor box's corners (bottom-left and top-right). Setting one keeps the
    // other corner where it is.
    glm::vec2 OffsetMin() const { return anchoredPosition - sizeDelta * pivot; }
    glm::vec2 OffsetMax() const { return anchoredPosition + sizeDelta * (glm::vec2(1.f) - pivot); }
    void SetOffsetMin(glm::vec2 offset);
    void SetOffsetMax(glm::vec2 offset);
    // Stretches over the parent: anchors (0,0)-(1,1), no offsets, no size delta.
    void SetStretch();

    // The layout rect relative to the parent rect's bottom-left corner, before the Transform applies.
    engine::Rect Rect() const;
    // Where the object is on the screen, with every Transform offset and scale from here up applied.
    engine::Rect ScreenRect() const;
    // The parent rect's size: the nearest RectTransform above, or the screen.
    glm::vec2 ParentSize() const;

    // The nearest RectTransform above this object (nullptr: the screen is the parent rect).
    RectTransform* ParentRect() const;
    // Whether this object's rect is the whole screen: it carries a root canvas.
    bool IsScreenRect() const;

private:
    // From this rect's own space (relative to its layout rect's bottom-left, before the scale) to the screen.
    struct Mapping {
        glm::vec2 origin{0.f, 0.f};
        glm::vec2 scale{1.f, 1.f};
        glm::vec2 Apply(glm::vec2 p) const { return origin + scale * p; }
    };
    void Resolve(glm::vec2& size, Mapping& toScreen) const;
};

}  // namespace engine
