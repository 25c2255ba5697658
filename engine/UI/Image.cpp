/*
 * Sets an image's layout size from its sprite; it equals the final size only where the anchors
 * coincide.
 */
#include "engine/UI/Image.h"

#include "engine/SceneObject.h"
#include "engine/UI/RectTransform.h"

namespace engine {

void Image::SetNativeSize() {
    RectTransform* rt = GetRectTransform();
    if (!m_sprite || !rt) return;
    rt->sizeDelta = m_sprite->Rect().Size();
}

}  // namespace engine
