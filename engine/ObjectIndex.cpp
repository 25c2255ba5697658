/*
 * Files components and objects into process-wide buckets and answers which of them a scene walk
 * would reach, and in what order. An indexed item stores its bucket and its slot there, so it can
 * leave without a search; the last item of the bucket then fills the gap. Look-ups do not create
 * buckets. Order is worked out from parent links and stamps when asked for, since the buckets
 * themselves keep none.
 */
#include "engine/ObjectIndex.h"

#include <unordered_map>

#include "engine/Scene.h"
#include "engine/SceneObject.h"

namespace engine {

namespace {

// With is_transparent on both hash and equality, the map can be searched by string_view without
// building a std::string.
struct TagHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
struct TagEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return a == b; }
};

// Buckets live as long as the process: components and objects point at theirs.
std::unordered_map<std::type_index, ObjectIndex::TypeBucket*>& TypeMap() {
    // The map is never deleted, so it can still be used while other static objects are being
    // destroyed.
    static auto* map = new std::unordered_map<std::type_index, ObjectIndex::TypeBucket*>();
    return *map;
}
std::unordered_map<std::string, std::unique_ptr<ObjectIndex::TagBucket>, TagHash, TagEqual>& TagMap() {
    static auto* map = new std::unordered_map<std::string, std::unique_ptr<ObjectIndex::TagBucket>, TagHash, TagEqual>();
    return *map;
}

ObjectIndex::TagBucket& TagBucketFor(const std::string& tag) {
    auto& map = TagMap();
    auto it = map.find(std::string_view(tag));
    if (it != map.end()) return *it->second;
    auto bucket = std::make_unique<ObjectIndex::TagBucket>();
    bucket->tag = tag;
    // The bucket is held by unique_ptr, so its address stays the same when the map grows and the
    // objects' pointers to it remain good.
    return *map.emplace(tag, std::move(bucket)).first->second;
}

// Removes by swapping with the last item: taking A, slot 0, out of [A, B, C] gives [C, B] with C's
// slot set to 0 and A's to -1. The moved item must get its slot before the reset, because slot
// refers to the field of the item being removed.
template <class T>
void Erase(std::vector<T*>& items, int& slot, int T::*slotOf) {
    if (slot < 0) return;
    const std::size_t i = std::size_t(slot);
    if (i + 1 != items.size()) {
        items[i] = items.back();
        items[i]->*slotOf = slot;
    }
    items.pop_back();
    slot = -1;
}

int Depth(const SceneObject* o) {
    int d = 0;
    for (; o->Parent(); o = o->Parent()) ++d;
    return d;
}

}  // namespace

std::vector<std::unique_ptr<ObjectIndex::TypeBucket>>& ObjectIndex::TypeBuckets() {
    static auto* buckets = new std::vector<std::unique_ptr<TypeBucket>>();
    return *buckets;
}

void ObjectIndex::AddComponent(Component& c) {
    if (c.m_indexBucket) return;
    // This is the dynamic type, so the component must be fully constructed; during a base
    // constructor it would be filed under the base class.
    const std::type_index type(typeid(c));
    auto& map = TypeMap();
    auto it = map.find(type);
    TypeBucket* bucket = nullptr;
    if (it != map.end()) {
        bucket = it->second;
    } else {
        auto owned = std::make_unique<TypeBucket>(type);
        bucket = owned.get();
        // ForEachOfType remembers positions in this list, so buckets may only be appended, not
        // removed or reordered.
        TypeBuckets().push_back(std::move(owned));
        map.emplace(type, bucket);
    }
    c.m_indexBucket = bucket;
    c.m_indexSlot = int(bucket->items.size());
    bucket->items.push_back(&c);
}

void ObjectIndex::RemoveComponent(Component& c) {
    auto* bucket = static_cast<TypeBucket*>(c.m_indexBucket);
    if (!bucket) return;
    Erase(bucket->items, c.m_indexSlot, &Component::m_indexSlot);
    c.m_indexBucket = nullptr;
}

// Expects an object that is in no bucket, as Retag ensures by removing it first; the stored bucket
// and slot are overwritten unchecked.
void ObjectIndex::AddObject(SceneObject& o) {
    TagBucket& bucket = TagBucketFor(o.m_tag);
    o.m_tagBucket = &bucket;
    o.m_tagSlot = int(bucket.items.size());
    bucket.items.push_back(&o);
}

void ObjectIndex::RemoveObject(SceneObject& o) {
    if (!o.m_tagBucket) return;
    Erase(o.m_tagBucket->items, o.m_tagSlot, &SceneObject::m_tagSlot);
    o.m_tagBucket = nullptr;
}

void ObjectIndex::Retag(SceneObject& o, std::string tag) {
    if (tag == o.m_tag) return;
    RemoveObject(o);
    // The new tag must be in place before AddObject, which picks the bucket from it.
    o.m_tag = std::move(tag);
    AddObject(o);
}

const ObjectIndex::TagBucket* ObjectIndex::Tagged(std::string_view tag) {
    auto& map = TagMap();
    auto it = map.find(tag);
    return it == map.end() ? nullptr : it->second.get();
}

const ObjectIndex::TypeBucket* ObjectIndex::OfType(std::type_index type) {
    auto& map = TypeMap();
    auto it = map.find(type);
    return it == map.end() ? nullptr : it->second;
}

// Climbs from the object to its root, giving up at the first one that rules it out. Only the
// root's scene is tested.
bool ObjectIndex::Reachable(const SceneObject& o, bool includeInactive, const SceneManager& scenes) {
    const SceneObject* p = &o;
    for (;;) {
        if (p->m_destroying || (!includeInactive && !p->m_activeSelf)) return false;
        if (!p->m_parent) break;
        p = p->m_parent;
    }
    return p->m_scene && p->m_scene->m_live && p->m_scene->m_manager == &scenes;
}

// Lifts the deeper object to the other's depth, then both together until they share a parent, and
// compares the siblings reached. With a at depth 3 and b at depth 1, a is lifted twice; if that
// arrives at b, then b is an ancestor and comes first.
bool ObjectIndex::TreeOrderLess(const SceneObject& a, const SceneObject& b) {
    const SceneObject* x = &a;
    const SceneObject* y = &b;
    int dx = Depth(x), dy = Depth(y);
    // Level the two; an ancestor comes before everything below it.
    while (dx > dy) {
        x = x->m_parent;
        --dx;
        if (x == y) return false;
    }
    while (dy > dx) {
        y = y->m_parent;
        --dy;
        if (y == x) return true;
    }
    while (x->m_parent != y->m_parent) {
        x = x->m_parent;
        y = y->m_parent;
    }
    if (x == y) return false;
    // Two roots share the null parent even when their scenes differ, so the scenes' order has to
    // decide before stamps are compared.
    if (!x->m_parent && x->m_scene != y->m_scene) {
        const std::uint64_t sx = x->m_scene ? x->m_scene->m_order : 0, sy = y->m_scene ? y->m_scene->m_order : 0;
        return sx < sy;
    }
    return x->m_order < y->m_order;
}

bool ObjectIndex::ComesBefore(const Component& a, const Component& b) {
    if (a.m_object != b.m_object) return TreeOrderLess(*a.m_object, *b.m_object);
    // Whichever of the two turns up first in the object's list comes first; a component does not
    // come before itself.
    for (auto& c : a.m_object->m_components) {
        if (c.get() == &a) return &a != &b;
        if (c.get() == &b) return false;
    }
    return false;
}

}  // namespace engine
