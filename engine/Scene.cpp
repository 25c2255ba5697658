/*
 * Copies an object tree in two passes. The first builds the objects and components and records
 * each original with its copy in a map; the second copies the field values with that map at hand.
 * The result belongs to no scene, and the caller owns it.
 */
#include "engine/Scene.h"

#include <utility>

#include "engine/FieldCodec.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/TypeInfo.h"

namespace engine {

// ---- deep copies --------------------------------------------------------------------------------------------

namespace {
std::unique_ptr<SceneObject> CopyObjects(const SceneObject& from, CloneMap& map,
                                         std::vector<std::pair<const Component*, Component*>>& pairs) {
    auto o = std::make_unique<SceneObject>(from.Name());
    map.Add(&from, o.get());
    o->SetTag(from.Tag());
    o->SetLayer(from.Layer());
    o->SetActiveDetached(from.ActiveSelf());
    o->GetTransform().SetLocalPosition(from.GetTransform().LocalPosition());
    o->GetTransform().SetLocalRotation(from.GetTransform().LocalRotation());
    o->GetTransform().SetLocalScale(from.GetTransform().LocalScale());
    for (auto& c : from.Components()) {
        if (c->IsDestroying()) continue;
        // Such a component gets no copy and no map entry, but the rest of its object is still
        // copied.
        if (!c->Type().Creatable()) {
            Log::Warning("Copy of '{0}' leaves out {1}: the type cannot be created by name", from.Name(), c->Type().Name());
            continue;
        }
        Component* copy = o->AddComponent(c->Type().Create(), c->Type());
        copy->SetEnabled(c->Enabled());
        map.Add(c.get(), copy);
        pairs.emplace_back(c.get(), copy);
    }
    for (auto& child : from.Children()) {
        if (child->IsDestroying()) continue;
        auto copy = CopyObjects(*child, map, pairs);
        o->AdoptChild(std::move(copy));
    }
    return o;
}
}  // namespace

std::unique_ptr<SceneObject> DeepCopy(const SceneObject& original) {
    CloneMap map;
    std::vector<std::pair<const Component*, Component*>> pairs;
    auto root = CopyObjects(original, map, pairs);
    // Fields wait until the whole tree is in the map: a component on the root may refer to an
    // object in the last child, which has no copy yet while the root is being built.
    for (auto& [from, to] : pairs)
        for (auto& f : from->Type().Fields()) f.copy(*from, *to, map);
    return root;
}

}  // namespace engine
