#pragma once
// The enabled mesh renderers kept by the tree they are in (the top object above them), each tree with a box along
// the world axes that holds all its shapes, so a frame can leave out a whole tree outside the view with one test
// instead of placing and testing each of its shapes. A tree's box is worked out again only when something in it
// has moved (its top transform's tree stamp, Transform.h), a renderer joined or left it, or one was Changed();
// a tree where nothing moves costs one comparison a frame. Keep things that move apart from large trees that do
// not: a tree holding both has its box worked out whenever anything in it moves.
//
// Every renderer of the tree counts, whatever its colour or shape, so a renderer that becomes visible later is
// inside its tree's box already. The box is a little larger than the shapes, so rounding never leaves out a tree
// one of whose shapes is in view.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/Object.h"
#include "engine/Render/MeshRenderer.h"

namespace engine {

class SceneObject;

struct RendererGroup {
    const SceneObject* top = nullptr;  // read only while topLife says it is alive
    std::shared_ptr<LifeToken> topLife;
    std::vector<MeshRenderer*> members;
    std::uint64_t treeStamp = 0;  // the top's tree stamp the box was worked out at
    bool stale = true;            // the box needs working out whatever the stamp says
    glm::vec3 center{0.f}, halfExtents{0.f};
    std::size_t index = 0;  // in RendererGroups' list
};

class RendererGroups {
public:
    // Called by MeshRenderer when it is enabled, disabled and Changed().
    static void Add(MeshRenderer& renderer);
    static void Remove(MeshRenderer& renderer);
    static void MarkChanged(MeshRenderer& renderer);

    // Brings every tree's box up to date: trees whose top is gone, or from which a renderer moved away, hand their
    // renderers over to the trees they are in now.
    static void Refresh();
    // The trees with their boxes as the last Refresh left them.
    static const std::vector<std::unique_ptr<RendererGroup>>& Groups();

    // Calls visit(renderer) for each renderer of the trees whose box may be in view (mayBeInView(centre,
    // halfExtents)); answers how many renderers the trees left out hold. Refreshes first.
    template <class Test, class Visit>
    static std::size_t ForEachMayBeInView(Test&& mayBeInView, Visit&& visit) {
        Refresh();
        std::size_t leftOut = 0;
        for (const auto& g : Groups()) {
            if (!mayBeInView(g->center, g->halfExtents)) {
                leftOut += g->members.size();
                continue;
            }
            for (MeshRenderer* r : g->members) visit(*r);
        }
        return leftOut;
    }
};

}  // namespace engine
