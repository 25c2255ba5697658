/*
 * Walks from a canvas up through its parents until it finds an active raycaster, passing over
 * disabled ones.
 */
#include "engine/UI/GraphicRaycaster.h"

#include "engine/SceneObject.h"
#include "engine/UI/Canvas.h"

namespace engine {

bool GraphicRaycaster::Reaches(const Canvas& canvas) {
    for (const Canvas* c = &canvas; c; c = c->ParentCanvas())
        if (auto* r = c->GetComponent<GraphicRaycaster>(); r && r->IsActiveAndEnabled()) return true;
    return false;
}

}  // namespace engine
