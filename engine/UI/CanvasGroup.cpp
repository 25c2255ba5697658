/*
 * Combines the settings of the enabled groups from an object up to its root, recomputed on every
 * query.
 */
#include "engine/UI/CanvasGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/SceneObject.h"

namespace engine {

namespace {
template <class F>
void ForEachGroup(const SceneObject& object, F&& f) {
    // One object may carry several groups; each enabled one counts.
    for (const SceneObject* o = &object; o; o = o->Parent())
        for (CanvasGroup* g : o->GetComponents<CanvasGroup>())
            if (g->Enabled()) f(*g);
}
}  // namespace

float CanvasGroup::EffectiveAlpha(const SceneObject& object) {
    float alpha = 1.f;
    // std::clamp passes NaN through, which would spoil the whole product, so NaN counts as 1.
    // Alphas 0.5 and 3 give 0.5 * 1 = 0.5.
    ForEachGroup(object, [&](const CanvasGroup& g) { alpha *= std::isnan(g.alpha) ? 1.f : std::clamp(g.alpha, 0.f, 1.f); });
    return alpha;
}

bool CanvasGroup::EffectiveInteractable(const SceneObject& object) {
    bool yes = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { yes = yes && g.interactable; });
    return yes;
}

bool CanvasGroup::EffectiveBlocksRaycasts(const SceneObject& object) {
    bool yes = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { yes = yes && g.blocksRaycasts; });
    return yes;
}

}  // namespace engine
