#pragma once
// Alpha and interaction for a whole subtree. Groups multiply down the hierarchy: the effective alpha is the product
// of every enabled group's alpha on the object and above it, and interactable and blocksRaycasts hold only if every
// such group allows them.
#include "engine/Component.h"

namespace engine {

class CanvasGroup : public Component {
public:
    float alpha = 1.f;  // 0..1 (values outside count as the nearest end)
    bool interactable = true;
    bool blocksRaycasts = true;

    static float EffectiveAlpha(const SceneObject& object);
    static bool EffectiveInteractable(const SceneObject& object);
    static bool EffectiveBlocksRaycasts(const SceneObject& object);
};

}  // namespace engine
