/*
 * Runs Update and FixedUpdate over two lists kept in joining order, and keeps components in held
 * object trees out of them. A component stores its index in each list, so Remove just nulls the
 * entry, which is allowed in the middle of a walk; Compact and TakeBack close such holes between
 * walks. A hold takes components out at once, while released ones wait in m_returning until the
 * next run merges them in by their joining number.
 */
#include "engine/UpdateLists.h"

#include <algorithm>

#include "engine/Component.h"
#include "engine/SceneObject.h"

namespace engine {

bool UpdateLists::Wants(const Component& c, unsigned hook) { return (c.m_hooks & hook) != 0; }

void UpdateLists::Add(Component& c) {
    // A negative slot means the component is not in that list, so adding it twice does not list it
    // twice.
    const bool update = Wants(c, HookUpdate) && c.m_updateSlot < 0;
    const bool fixed = Wants(c, HookFixedUpdate) && c.m_fixedSlot < 0;
    if (!update && !fixed) return;
    // Its place, kept while it is held.
    c.m_listOrder = ++m_joined;
    // A held component leaves with its number but no slot; Refresh queues it once the hold ends.
    // Testing m_heldTrees first saves the climb through the parents when nothing is held.
    if (m_heldTrees && IsHeld(*c.m_object)) return;
    if (update) {
        c.m_updateSlot = int(m_update.size());
        m_update.push_back(&c);
    }
    if (fixed) {
        c.m_fixedSlot = int(m_fixed.size());
        m_fixed.push_back(&c);
    }
}

void UpdateLists::Remove(Component& c) {
    if (c.m_updateSlot >= 0) {
        // Erasing would shift later entries, making their stored slots wrong and a running loop
        // skip one.
        m_update[size_t(c.m_updateSlot)] = nullptr;
        c.m_updateSlot = -1;
        ++m_updateHoles;
    }
    if (c.m_fixedSlot >= 0) {
        m_fixed[size_t(c.m_fixedSlot)] = nullptr;
        c.m_fixedSlot = -1;
        ++m_fixedHoles;
    }
}

void UpdateLists::RunFixedUpdates() {
    // Skipped in a nested run, because the merge replaces the list that the outer loop is still
    // indexing.
    if (!m_returning.empty() && !m_iterating) TakeBack();
    ++m_iterating;
    // The count is taken beforehand, so components added during the walk wait for the next run.
    // Indexing also survives the vector reallocating as it grows.
    const size_t count = m_fixed.size();
    for (size_t i = 0; i < count; ++i)
        if (Component* c = m_fixed[i]) c->FixedUpdate();
    --m_iterating;
}

void UpdateLists::RunUpdates() {
    if (!m_returning.empty() && !m_iterating) TakeBack();
    ++m_iterating;
    const size_t count = m_update.size();
    for (size_t i = 0; i < count; ++i)
        if (Component* c = m_update[i]) c->Update();
    --m_iterating;
}

void UpdateLists::Compact() {
    if (m_iterating) return;
    auto compact = [](std::vector<Component*>& list, size_t& holes, int Component::*slot) {
        // Waits until a quarter of the list is holes: 2 in 12 stay, 3 in 12 are closed.
        if (holes == 0 || holes * 4 < list.size()) return;
        size_t out = 0;
        for (size_t i = 0; i < list.size(); ++i)
            if (Component* c = list[i]) {
                c->*slot = int(out);
                list[out++] = c;
            }
        list.resize(out);
        holes = 0;
    };
    compact(m_update, m_updateHoles, &Component::m_updateSlot);
    compact(m_fixed, m_fixedHoles, &Component::m_fixedSlot);
}

// ---- holds --------------------------------------------------------------------------------------------------

bool UpdateLists::IsHeld(const SceneObject& object) const {
    for (const SceneObject* o = &object; o; o = o->m_parent) {
        // An object's own hold is tested before its mark, so a hold root can still be held itself;
        // the mark only shuts out holds from above.
        if (o->m_holds > 0) return true;
        if (o->m_holdRoot) return false;
    }
    return false;
}

void UpdateLists::Hold(SceneObject& root) {
    // Holds nest, and only the first one and the last release change the lists.
    if (root.m_holds++ > 0) return;
    ++m_heldTrees;
    Refresh(root);
}

void UpdateLists::Release(SceneObject& root) {
    if (root.m_holds <= 0 || --root.m_holds > 0) return;
    --m_heldTrees;
    // Releasing this hold need not free the tree: Refresh asks IsHeld again, and an ancestor may
    // still hold it.
    Refresh(root);
}

void UpdateLists::SetHoldRoot(SceneObject& object, bool answersForItself) {
    if (object.m_holdRoot == answersForItself) return;
    object.m_holdRoot = answersForItself;
    if (m_heldTrees) Refresh(object);
}

void UpdateLists::Moved(SceneObject& root) {
    // IsHeld climbs the parent links, so the new parent must be in place before this call.
    if (m_heldTrees) Refresh(root);
}

void UpdateLists::Refresh(SceneObject& root) {
    // Depth first, each object held as its own holds, its hold-root mark or its parent say.
    struct Visit {
        SceneObject* object;
        bool held;
    };
    // Only the root needs the climb through its ancestors; each child's answer follows from its
    // own marks and its parent's.
    std::vector<Visit> stack{{&root, IsHeld(root)}};
    while (!stack.empty()) {
        const Visit v = stack.back();
        stack.pop_back();
        for (auto& owned : v.object->m_components) {
            Component& c = *owned;
            if (v.held) {
                Remove(c);
            } else if (c.m_live && c.m_started && !c.m_destroying && c.m_updateSlot < 0 && c.m_fixedSlot < 0 &&
                       (Wants(c, HookUpdate) || Wants(c, HookFixedUpdate))) {
                // Queued instead of inserted, since this can happen during a walk and inserting at
                // the old place would shift entries.
                m_returning.emplace_back(&c);
            }
        }
        for (auto& child : v.object->m_children)
            stack.push_back({child.get(), child->m_holds > 0 || (!child->m_holdRoot && v.held)});
    }
}

void UpdateLists::TakeBack() {
    std::vector<Component*> back;
    for (auto& ref : m_returning) {
        Component* c = ref.Get();
        // Things may have changed since queuing: the component can be gone, stopped, listed again
        // or, as tested next, held again.
        if (!c || !c->m_live || !c->m_started || c->m_destroying || c->m_updateSlot >= 0 || c->m_fixedSlot >= 0) continue;
        if (m_heldTrees && IsHeld(*c->m_object)) continue;
        back.push_back(c);
    }
    m_returning.clear();
    if (back.empty()) return;
    std::sort(back.begin(), back.end(), [](Component* a, Component* b) { return a->m_listOrder < b->m_listOrder; });
    // A component released, held and released again between runs is queued twice; sorting puts the
    // repeats side by side for unique.
    back.erase(std::unique(back.begin(), back.end()), back.end());
    // Both lists are in joining order; the returning ones are merged in at theirs, and the holes go.
    auto merge = [&](std::vector<Component*>& list, size_t& holes, int Component::*slot, unsigned hook) {
        std::vector<Component*> out;
        out.reserve(list.size() - holes + back.size());
        size_t j = 0;
        auto takeUpTo = [&](std::uint64_t order) {
            for (; j < back.size() && back[j]->m_listOrder < order; ++j)
                if (Wants(*back[j], hook)) out.push_back(back[j]);
        };
        // With 1, 4 and 7 listed and 3 and 9 returning, 3 goes in before 4, and the call after the
        // loop adds 9.
        for (Component* c : list) {
            if (!c) continue;
            takeUpTo(c->m_listOrder);
            out.push_back(c);
        }
        takeUpTo(UINT64_MAX);
        // Every position may have shifted, so all slots are rewritten, which also gives the
        // returning components theirs.
        for (size_t i = 0; i < out.size(); ++i) out[i]->*slot = int(i);
        list.swap(out);
        holes = 0;
    };
    merge(m_update, m_updateHoles, &Component::m_updateSlot, HookUpdate);
    merge(m_fixed, m_fixedHoles, &Component::m_fixedSlot, HookFixedUpdate);
}

}  // namespace engine
