#include "frame/UI/UGuiGroupHelper.h"

#include "engine/SceneObject.h"
#include "engine/UI/GraphicRaycaster.h"
#include "engine/UI/RectTransform.h"

namespace VeloraGame {

namespace {
template <class T>
T* GetOrAdd(engine::SceneObject& object) {
    if (T* c = object.GetComponent<T>()) return c;
    return object.AddComponent<T>();
}
}  // namespace

void UGuiGroupHelper::Awake() {
    m_CachedCanvas = GetOrAdd<engine::Canvas>(GetSceneObject());
    GetOrAdd<engine::GraphicRaycaster>(GetSceneObject());
}

void UGuiGroupHelper::Start() {
    if (engine::Canvas* canvas = m_CachedCanvas.Get()) {
        canvas->overrideSorting = true;
        canvas->sortingOrder = DepthFactor * m_Depth;
    }
    GetOrAdd<engine::RectTransform>(GetSceneObject())->SetStretch();
}

void UGuiGroupHelper::SetDepth(int depth) {
    m_Depth = depth;
    if (!m_CachedCanvas) m_CachedCanvas = GetOrAdd<engine::Canvas>(GetSceneObject());
    m_CachedCanvas->overrideSorting = true;
    m_CachedCanvas->sortingOrder = DepthFactor * depth;
}

}  // namespace VeloraGame
