#pragma once
// A canvas: the root of a UI tree, drawn over the scene in screen pixels. Canvases nest; a nested canvas without
// its own sorting takes its parent canvas's sorting order. Higher orders are drawn later (on top) and hit first.
#include "engine/Component.h"

namespace engine {

class Canvas : public Component {
public:
    bool overrideSorting = false;
    int sortingOrder = 0;

    // The nearest canvas on an object above this one (nullptr for a root canvas).
    Canvas* ParentCanvas() const;
    bool IsRootCanvas() const { return ParentCanvas() == nullptr; }
    Canvas* RootCanvas();
    // Its own order for a root canvas or one with its own sorting, else its parent canvas's.
    int EffectiveSortingOrder() const;
    // Enabled, active, and every canvas above it as well: what is under it is drawn and hit.
    bool IsShown() const;

    // The nearest canvas on this object or above it.
    static Canvas* Of(const SceneObject& object);
};

}  // namespace engine
