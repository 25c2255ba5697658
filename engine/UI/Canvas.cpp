/*
 * Answers questions about nested canvases by walking up the scene hierarchy afresh on each call,
 * so results follow reparenting.
 */
#include "engine/UI/Canvas.h"

#include "engine/SceneObject.h"

namespace engine {

Canvas* Canvas::Of(const SceneObject& object) {
    for (const SceneObject* o = &object; o; o = o->Parent())
        if (auto* c = o->GetComponent<Canvas>()) return c;
    return nullptr;
}

Canvas* Canvas::ParentCanvas() const {
    const SceneObject* parent = GetSceneObject().Parent();
    // Starts at the parent: starting at this object would find a canvas on it again and keep
    // RootCanvas looping forever.
    return parent ? Of(*parent) : nullptr;
}

Canvas* Canvas::RootCanvas() {
    Canvas* c = this;
    while (Canvas* up = c->ParentCanvas()) c = up;
    return c;
}

int Canvas::EffectiveSortingOrder() const {
    const Canvas* c = this;
    // Stops at the nearest canvas with overrideSorting, or at the root.
    while (!c->overrideSorting) {
        const Canvas* up = c->ParentCanvas();
        if (!up) break;
        c = up;
    }
    return c->sortingOrder;
}

bool Canvas::IsShown() const {
    for (const Canvas* c = this; c; c = c->ParentCanvas())
        if (!c->IsActiveAndEnabled()) return false;
    return true;
}

}  // namespace engine
