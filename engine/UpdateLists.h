#pragma once
// The components the engine calls every frame (Update) and every fixed step (FixedUpdate): those that override
// the callback, once they have started, while they are enabled on an active object. Each list runs in the order
// its components joined it — the order they started in, or were enabled again in.
//
// Holds keep trees out of the lists: the physics world holds what it parks far behind the focus, so that an
// endless road costs the same per frame however much of it lies behind. A hold covers the object it is put on
// and everything below it, down to (not into) objects that answer for themselves (hold roots: the physics world
// makes every body's object one, so a body inside a parked one is parked or not on its own). A held component
// keeps every bit of its state and gets no per-frame calls — a particle system stops emitting and moving, and so
// does a traffic car's push; routines and delayed calls go on. When the hold ends it takes up its old place in
// the lists, as if it had never left, from the next list walk on. Objects moved into or out of a held tree are
// looked at again when they move.
//
// Main thread only. Components may join and leave while a list is walked: joiners wait for the next walk, leavers
// leave a hole that is skipped and compacted at the end of the frame.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/Object.h"

namespace engine {

class Component;
class SceneObject;

class UpdateLists {
public:
    // A component that is to be called from now on joins at the end of its lists (unless it is held: then it
    // takes its place there when the hold ends); leaving takes it out at once.
    void Add(Component& c);
    void Remove(Component& c);

    void RunFixedUpdates();
    void RunUpdates();
    // At the end of the frame: holes left by leavers are closed once they are a quarter of a list.
    void Compact();
    std::size_t UpdateCount() const { return m_update.size() - m_updateHoles; }
    std::size_t FixedUpdateCount() const { return m_fixed.size() - m_fixedHoles; }

    // Holds, counted: a tree is held while it has more holds than releases.
    void Hold(SceneObject& root);
    void Release(SceneObject& root);
    void SetHoldRoot(SceneObject& object, bool answersForItself);
    bool IsHeld(const SceneObject& object) const;
    // An object that has moved to another parent: its tree leaves or rejoins as its new place says.
    void Moved(SceneObject& root);

private:
    // Whether the component overrides that callback (a Hook bit).
    static bool Wants(const Component& c, unsigned hook);
    // Components come back in their old places at the start of the next walk of the lists.
    void Refresh(SceneObject& root);
    void TakeBack();

    std::vector<Component*> m_update, m_fixed;
    std::size_t m_updateHoles = 0, m_fixedHoles = 0;
    int m_iterating = 0;
    std::uint64_t m_joined = 0;   // the order stamp of the last component that joined
    std::size_t m_heldTrees = 0;  // objects with a hold on them
    std::vector<Ref<Component>> m_returning;
};

}  // namespace engine
