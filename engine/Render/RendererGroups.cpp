#include "engine/Render/RendererGroups.h"

#include <cfloat>
#include <unordered_map>

#include <glm/common.hpp>

#include "engine/SceneObject.h"

namespace engine {

namespace {

struct State {
    std::vector<std::unique_ptr<RendererGroup>> groups;
    std::unordered_map<const SceneObject*, RendererGroup*> byTop;
    std::vector<MeshRenderer*> movers;
    bool refreshing = false;
};

State& S() {
    static State state;
    return state;
}

const SceneObject& TopOf(const MeshRenderer& r) {
    const SceneObject* o = &r.GetSceneObject();
    while (o->Parent()) o = o->Parent();
    return *o;
}

RendererGroup& GroupFor(const SceneObject& top) {
    State& s = S();
    auto [it, added] = s.byTop.try_emplace(&top, nullptr);
    // A group found under a top that is gone belongs to an object that was freed where this one now lives; it
    // stays in the list until Refresh hands its renderers over and drops it.
    if (!added && it->second->topLife->alive) return *it->second;
    auto g = std::make_unique<RendererGroup>();
    g->top = &top;
    g->topLife = top.Life();
    g->index = s.groups.size();
    it->second = g.get();
    s.groups.push_back(std::move(g));
    return *it->second;
}

void Drop(std::size_t index) {
    State& s = S();
    RendererGroup* g = s.groups[index].get();
    if (auto it = s.byTop.find(g->top); it != s.byTop.end() && it->second == g) s.byTop.erase(it);
    if (index + 1 != s.groups.size()) {
        s.groups[index] = std::move(s.groups.back());
        s.groups[index]->index = index;
    }
    s.groups.pop_back();
}

void WorkOutBox(RendererGroup& g) {
    glm::vec3 lo(FLT_MAX), hi(-FLT_MAX);
    for (const MeshRenderer* r : g.members) {
        const MeshRenderer::Placement& p = r->Placed();
        lo = glm::min(lo, p.center - p.halfExtents);
        hi = glm::max(hi, p.center + p.halfExtents);
    }
    g.center = (lo + hi) * 0.5f;
    g.halfExtents = (hi - lo) * 0.5f;
    // Larger by more than the rounding of the view test far from the origin, so the box is never the one left
    // out where its shapes would not be.
    g.halfExtents += glm::vec3(1e-3f) + 1e-5f * (glm::abs(g.center) + g.halfExtents);
}

}  // namespace

void RendererGroups::Add(MeshRenderer& renderer) {
    if (renderer.m_group) return;
    RendererGroup& g = GroupFor(TopOf(renderer));
    renderer.m_group = &g;
    renderer.m_groupIndex = g.members.size();
    g.members.push_back(&renderer);
    g.stale = true;
}

void RendererGroups::Remove(MeshRenderer& renderer) {
    RendererGroup* g = renderer.m_group;
    if (!g) return;
    MeshRenderer* last = g->members.back();
    g->members[renderer.m_groupIndex] = last;
    last->m_groupIndex = renderer.m_groupIndex;
    g->members.pop_back();
    renderer.m_group = nullptr;
    g->stale = true;
    // Refresh drops the groups it empties itself, once it has gone through the list.
    if (g->members.empty() && !S().refreshing) Drop(g->index);
}

void RendererGroups::MarkChanged(MeshRenderer& renderer) {
    if (renderer.m_group) renderer.m_group->stale = true;
}

void RendererGroups::Refresh() {
    State& s = S();
    s.refreshing = true;
    for (std::size_t i = 0; i < s.groups.size(); ++i) {
        RendererGroup& g = *s.groups[i];
        const bool alive = g.topLife->alive;
        if (alive && !g.stale && g.treeStamp == g.top->GetTransform().TreeChangeStamp()) continue;
        // Renderers no longer under this top (it is gone, or they were moved into another tree) go over to the
        // group of the tree they are in now, which may be made here and is then looked at later in this loop.
        s.movers.clear();
        for (MeshRenderer* r : g.members)
            if (!alive || &TopOf(*r) != g.top) s.movers.push_back(r);
        for (MeshRenderer* r : s.movers) {
            Remove(*r);
            Add(*r);
        }
        if (!alive || g.members.empty()) continue;
        WorkOutBox(g);
        g.treeStamp = g.top->GetTransform().TreeChangeStamp();
        g.stale = false;
    }
    for (std::size_t i = s.groups.size(); i-- > 0;)
        if (s.groups[i]->members.empty()) Drop(i);
    s.refreshing = false;
}

const std::vector<std::unique_ptr<RendererGroup>>& RendererGroups::Groups() { return S().groups; }

}  // namespace engine
