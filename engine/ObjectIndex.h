#pragma once
// Indexes over every scene object and component that exists — in loaded scenes, templates and trees being built
// alike — kept up as they are made, retagged and freed: components by their C++ type, objects by tag. The
// engine's find functions (Engine.h) read them and keep only what a walk over the live scenes would reach
// (Reachable), in the walk's order (TreeOrderLess: scenes as LiveScenes lists them, then depth first, parents
// before children, siblings in their order). A look-up therefore costs what the matching objects cost, however
// large the scenes are.
//
// Siblings are told apart by a stamp each object takes whenever it is put at the end of a child list or a scene's
// roots, which is the only way objects join either; removing one keeps the order of the others, so stamp order is
// sibling order.
//
// Main thread only, like everything that makes or changes scene objects.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

class Component;
class Scene;
class SceneManager;
class SceneObject;

class ObjectIndex {
public:
    // The components of one C++ type (the most derived one), in no particular order.
    struct TypeBucket {
        explicit TypeBucket(std::type_index t) : type(t) {}
        std::type_index type;
        std::vector<Component*> items;
    };
    // The objects carrying one tag, in no particular order.
    struct TagBucket {
        std::string tag;
        std::vector<SceneObject*> items;
    };

    // Component side: a component joins when it is put on an object and leaves when it is freed.
    static void AddComponent(Component& c);
    static void RemoveComponent(Component& c);
    // Object side: an object joins the bucket of its tag when made and moves when retagged.
    static void AddObject(SceneObject& o);
    static void RemoveObject(SceneObject& o);
    static void Retag(SceneObject& o, std::string tag);

    // Calls fn(component, T&) for every indexed component whose type is T or derives from it.
    template <class T, class F>
    static void ForEachOfType(F&& fn);
    // The bucket of the tag, or null when no object has ever carried it.
    static const TagBucket* Tagged(std::string_view tag);
    // The bucket of exactly this C++ type, or null.
    static const TypeBucket* OfType(std::type_index type);

    // What a walk over the live scenes of one scene manager (one engine's) reaches: an object in a loaded scene
    // of it, with nothing from it up being destroyed, and active all the way up unless inactive objects count.
    // The indexes are the process's, so an engine made while another runs (tests do) finds only its own.
    static bool Reachable(const SceneObject& o, bool includeInactive, const SceneManager& scenes);
    // Whether a comes before b in the walk's order (b != a, both in live scenes).
    static bool TreeOrderLess(const SceneObject& a, const SceneObject& b);
    // The same for components: their objects' order, then their order on one object.
    static bool ComesBefore(const Component& a, const Component& b);

    // The next sibling stamp, for whoever appends an object to a child list or a scene's roots.
    static std::uint64_t NextOrder() { return ++s_order; }

private:
    static std::vector<std::unique_ptr<TypeBucket>>& TypeBuckets();
    static inline std::uint64_t s_order = 0;
};

namespace detail {
// Which type buckets hold components of T (or of types derived from it). A bucket is looked at once it has a
// component in it, since all its components share one type.
template <class T>
struct TypeMatches {
    std::size_t seen = 0;               // buckets looked at so far
    std::vector<std::size_t> unsettled; // buckets that were empty when looked at
    std::vector<ObjectIndex::TypeBucket*> matches;
};
}  // namespace detail

}  // namespace engine

#include "engine/Component.h"

template <class T, class F>
void engine::ObjectIndex::ForEachOfType(F&& fn) {
    static detail::TypeMatches<T> cache;
    auto& all = TypeBuckets();
    for (; cache.seen < all.size(); ++cache.seen) cache.unsettled.push_back(cache.seen);
    for (std::size_t i = 0; i < cache.unsettled.size();) {
        TypeBucket& b = *all[cache.unsettled[i]];
        if (b.items.empty()) {
            ++i;
            continue;
        }
        if (dynamic_cast<T*>(b.items.front())) cache.matches.push_back(&b);
        cache.unsettled[i] = cache.unsettled.back();
        cache.unsettled.pop_back();
    }
    // Callbacks may add components (and look up again); go by index over the buckets and components there now.
    const std::size_t buckets = cache.matches.size();
    for (std::size_t m = 0; m < buckets; ++m) {
        TypeBucket* b = cache.matches[m];
        const std::size_t count = b->items.size();
        for (std::size_t i = 0; i < count && i < b->items.size(); ++i) {
            Component* c = b->items[i];
            fn(*c, *dynamic_cast<T*>(c));
        }
    }
}
