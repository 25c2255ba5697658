/*
 * Turns anchors, offsets, pivot and Transform values into rects, worked out afresh on each call
 * with nothing cached. Rect gives the layout rect in the parent's space. ScreenRect goes through
 * Resolve, which recurses up to a root canvas or the screen and composes origins and scales on the
 * way back down. Rect and Resolve share the same anchor arithmetic, so a change to one belongs in
 * the other too.
 */
#include "engine/UI/RectTransform.h"

#include <glm/common.hpp>

#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/UI/Canvas.h"

namespace engine {

namespace {
glm::vec2 ScreenSize() {
    Engine* e = Engine::TryGet();
    // Without an engine, layout still gets a fixed size to work against.
    return e ? glm::vec2(float(e->GetScreen().Width()), float(e->GetScreen().Height())) : glm::vec2(1280.f, 720.f);
}
}  // namespace

void RectTransform::SetOffsetMin(glm::vec2 offset) {
    // Read before sizeDelta changes, because OffsetMax is derived from it. With offsets 10 and 50
    // and pivot 0.5, a new minimum of 20 gives size 30 and position 35, and the maximum stays 50.
    const glm::vec2 max = OffsetMax();
    sizeDelta = max - offset;
    anchoredPosition = offset + sizeDelta * pivot;
}

void RectTransform::SetOffsetMax(glm::vec2 offset) {
    const glm::vec2 min = OffsetMin();
    sizeDelta = offset - min;
    anchoredPosition = min + sizeDelta * pivot;
}

void RectTransform::SetStretch() {
    anchorMin = {0.f, 0.f};
    anchorMax = {1.f, 1.f};
    anchoredPosition = {0.f, 0.f};
    sizeDelta = {0.f, 0.f};
}

RectTransform* RectTransform::ParentRect() const {
    for (SceneObject* o = GetSceneObject().Parent(); o; o = o->Parent())
        if (auto* rt = o->GetComponent<RectTransform>()) return rt;
    return nullptr;
}

bool RectTransform::IsScreenRect() const {
    const Canvas* canvas = GetComponent<Canvas>();
    return canvas && canvas->IsRootCanvas();
}

glm::vec2 RectTransform::ParentSize() const {
    const RectTransform* parent = ParentRect();
    if (!parent) return ScreenSize();
    glm::vec2 size;
    Mapping unused;
    parent->Resolve(size, unused);
    return size;
}

engine::Rect RectTransform::Rect() const {
    if (IsScreenRect()) return {0.f, 0.f, ScreenSize().x, ScreenSize().y};
    const glm::vec2 parent = ParentSize();
    const glm::vec2 boxMin = anchorMin * parent, boxSize = (anchorMax - anchorMin) * parent;
    const glm::vec2 size = boxSize + sizeDelta;
    // With a parent 800 wide, both anchors and the pivot at 0.5, position 20 and size 100, the
    // left edge is 400 + 0 + 20 - 50 = 370.
    const glm::vec2 min = boxMin + boxSize * pivot + anchoredPosition - size * pivot;
    return {min.x, min.y, size.x, size.y};
}

void RectTransform::Resolve(glm::vec2& size, Mapping& toScreen) const {
    if (IsScreenRect()) {
        size = ScreenSize();
        toScreen = Mapping{};
        return;
    }
    // These starting values, screen size and identity mapping, stand when there is no parent rect.
    glm::vec2 parentSize = ScreenSize();
    Mapping parentMap;
    if (const RectTransform* parent = ParentRect()) parent->Resolve(parentSize, parentMap);

    const glm::vec2 boxMin = anchorMin * parentSize, boxSize = (anchorMax - anchorMin) * parentSize;
    size = boxSize + sizeDelta;
    const Transform& t = GetTransform();
    const glm::vec2 pivotPoint = boxMin + boxSize * pivot + anchoredPosition + glm::vec2(t.LocalPosition());
    const glm::vec2 scale(t.LocalScale());
    // Own space to the parent's: the pivot stays put and everything else scales about it.
    const glm::vec2 originInParent = pivotPoint - scale * size * pivot;
    // A pivot point at 100 with size 40, pivot 0.5 and scale 2 puts the origin at 60 and the far
    // edge at 140, so the pivot stays at 100.
    toScreen.origin = parentMap.Apply(originInParent);
    toScreen.scale = parentMap.scale * scale;
}

engine::Rect RectTransform::ScreenRect() const {
    glm::vec2 size;
    Mapping toScreen;
    Resolve(size, toScreen);
    // A layout rect turned inside out (offsets past each other) is empty; a negative scale mirrors the rect.
    const glm::vec2 a = toScreen.Apply({0.f, 0.f}), b = toScreen.Apply(glm::max(size, glm::vec2(0.f)));
    // A negative scale swaps the corners, so they are sorted per axis to keep width and height
    // from going negative.
    return engine::Rect::FromMinMax(glm::min(a, b), glm::max(a, b));
}

}  // namespace engine
