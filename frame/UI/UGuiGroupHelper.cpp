/*
 * Gives a UI group's object its canvas, raycaster and stretched rect, and turns the group depth
 * into a sorting order, such as 20000 for depth 2.
 */
#include "frame/UI/UGuiGroupHelper.h"

#include "engine/SceneObject.h"
#include "engine/UI/GraphicRaycaster.h"
#include "engine/UI/RectTransform.h"

namespace VeloraGame {

void UGuiGroupHelper::Awake() {
    m_CachedCanvas = GetSceneObject().GetOrAddComponent<engine::Canvas>();
    GetSceneObject().GetOrAddComponent<engine::GraphicRaycaster>();
}

void UGuiGroupHelper::Start() {
    if (engine::Canvas* canvas = m_CachedCanvas.Get()) {
        canvas->overrideSorting = true;
        canvas->sortingOrder = DepthFactor * m_Depth;
    }
    GetSceneObject().GetOrAddComponent<engine::RectTransform>()->SetStretch();
}

void UGuiGroupHelper::SetDepth(int depth) {
    m_Depth = depth;
    // SetDepth can run before Awake; Start later applies the kept m_Depth again.
    if (!m_CachedCanvas) m_CachedCanvas = GetSceneObject().GetOrAddComponent<engine::Canvas>();
    m_CachedCanvas->overrideSorting = true;
    m_CachedCanvas->sortingOrder = DepthFactor * depth;
}

}  // namespace VeloraGame
