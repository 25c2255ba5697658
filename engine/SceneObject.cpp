/*
 * Keeps the tree of scene objects together. An object is owned by its parent's m_children or, at
 * the top, by its scene's m_roots, and the moves here leave the scene pointer only on the top
 * object, so questions about scene and liveness climb to the root. Changes to the active flag, the
 * parent or the components settle the tree first and then tell the Engine, provided the object is
 * live. Messages find their method by name through each component's type and skip components that
 * are being destroyed.
 */
#include "engine/SceneObject.h"

#include <algorithm>
#include <exception>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/TypeRegistry.h"

namespace engine {

SceneObject::SceneObject(std::string name) : m_name(std::move(name)), m_transform(*this) {}

SceneObject::~SceneObject() = default;

// A null object gives an empty path. Names are put in front while climbing: for C under B under A
// the path grows from "C" to "B/C" to "A/B/C".
std::string ObjectPath(const SceneObject* o) {
    std::string path;
    for (; o; o = o->Parent()) path = path.empty() ? o->Name() : o->Name() + "/" + path;
    return path;
}

bool SceneObject::ActiveInHierarchy() const {
    for (const SceneObject* o = this; o; o = o->m_parent)
        if (!o->m_activeSelf) return false;
    return true;
}

Scene* SceneObject::GetScene() const {
    const SceneObject* o = this;
    while (o->m_parent) o = o->m_parent;
    return o->m_scene;
}

bool SceneObject::IsLive() const {
    Scene* s = GetScene();
    return s && s->m_live;
}

SceneObject& SceneObject::Root() {
    SceneObject* o = this;
    while (o->m_parent) o = o->m_parent;
    return *o;
}

void SceneObject::SetActive(bool active) {
    if (m_activeSelf == active) return;
    // The effective state is read before and after the flag changes, because the Engine hears only
    // of a real change. Below an inactive parent the flag flips, but both readings are false and
    // nothing is called.
    bool wasActive = ActiveInHierarchy();
    m_activeSelf = active;
    if (!IsLive() || wasActive == ActiveInHierarchy()) return;
    if (active)
        Engine::Get().OnObjectActivated(*this);
    else
        Engine::Get().OnObjectDeactivated(*this);
}

// Takes one name off the front per round: with "A/B" the slash is at 1, so "A" is looked up and
// "B" remains. Among siblings of the same name only the first is followed. An empty path gives
// this object itself.
SceneObject* SceneObject::FindChild(std::string_view path) const {
    const SceneObject* current = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (auto& c : current->m_children)
            if (c->m_name == part) {
                next = c.get();
                break;
            }
        if (!next) return nullptr;
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<SceneObject*>(current);
}

void SceneObject::SetParent(SceneObject* parent, bool worldPositionStays) {
    if (parent == m_parent) return;
    // The climb starts at parent itself, so making an object its own parent is refused too. A
    // cycle would make every walk to the root endless.
    for (SceneObject* p = parent; p; p = p->m_parent)
        if (p == this) {
            Log::Error("Cannot make '{0}' a child of its own descendant '{1}'", m_name, parent->m_name);
            return;
        }
    // Pose, active state and liveness have to be read while the old parent chain still stands;
    // after the move they would describe the new place.
    glm::vec3 worldPos = m_transform.Position();
    glm::quat worldRot = m_transform.Rotation();
    glm::vec3 worldScale = m_transform.LossyScale();
    bool wasActive = ActiveInHierarchy();
    bool wasLive = IsLive();

    // Take ownership out of the current holder.
    std::unique_ptr<SceneObject> self;
    auto take = [&](std::vector<std::unique_ptr<SceneObject>>& list) {
        auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == this; });
        if (it != list.end()) {
            self = std::move(*it);
            list.erase(it);
        }
    };
    // A child reaches its scene only through its parents, so this too is read before m_parent is
    // cleared.
    Scene* scene = GetScene();
    if (m_parent) {
        m_parent->m_transform.MarkTreeChanged();  // whatever kept something about the old subtree looks again
        take(m_parent->m_children);
    } else if (m_scene) {
        take(m_scene->m_roots);
    }
    // The root of a tree that is in no scene is owned by someone else, so there is no ownership to
    // pass on.
    if (!self) {
        Log::Error("Cannot reparent '{0}': it is not held by a scene or a parent", m_name);
        return;
    }
    if (parent) {
        m_parent = parent;
        m_scene = nullptr;
        parent->m_children.push_back(std::move(self));
    } else {
        m_parent = nullptr;
        Scene* target = scene ? scene : Engine::Get().Scenes().ActiveScene();
        m_scene = target;
        target->m_roots.push_back(std::move(self));
    }
    if (worldPositionStays) {
        m_transform.SetPosition(worldPos);
        m_transform.SetRotation(worldRot);
        // Local scale is relative to the parent: world scale 6 under a parent scale of 2 becomes
        // 3. An axis where the parent's scale is 0 cannot be divided and keeps the world value.
        glm::vec3 parentScale = parent ? parent->m_transform.LossyScale() : glm::vec3(1.f);
        for (int i = 0; i < 3; ++i)
            if (parentScale[i] != 0.f) worldScale[i] /= parentScale[i];
        m_transform.SetLocalScale(worldScale);
    }
    m_transform.Touch();  // the world pose follows the new parent
    // Moving between live and non-live holders, or under an inactive parent, changes what runs.
    bool nowActive = ActiveInHierarchy();
    bool nowLive = IsLive();
    // A tree that becomes live by this move goes through ActivateTree. One that was live already
    // reports only a change of its active state.
    if (nowLive && !wasLive) {
        if (nowActive) Engine::Get().ActivateTree(*this);
    } else if (nowLive && wasLive && wasActive != nowActive) {
        if (nowActive)
            Engine::Get().OnObjectActivated(*this);
        else
            Engine::Get().OnObjectDeactivated(*this);
    }
}

void SceneObject::AdoptChild(std::unique_ptr<SceneObject> child) {
    child->m_parent = this;
    child->m_scene = nullptr;
    m_children.push_back(std::move(child));
}

Component* SceneObject::AddComponent(std::string_view typeName) {
    const TypeInfo* type = TypeRegistry::Instance().Find(typeName);
    if (!type || !type->Creatable()) {
        Log::Error("Cannot add component '{0}' to '{1}': no such component type", typeName, m_name);
        return nullptr;
    }
    return AddComponent(type->Create(), *type);
}

// Owner, type and hooks are filled in before the Engine hears of the component, so it arrives
// complete. The type is kept by address and must outlive the component.
Component* SceneObject::AddComponent(std::unique_ptr<Component> component, const TypeInfo& type) {
    Component* c = component.get();
    c->m_object = this;
    c->m_type = &type;
    c->m_hooks = type.Hooks();
    m_components.push_back(std::move(component));
    if (IsLive() && ActiveInHierarchy()) Engine::Get().OnComponentAdded(*c);
    return c;
}

bool SceneObject::IsRemoved(const Component& c) { return c.m_destroying; }

// Compares the exact type name, so a derived component is not found under its base's name, unlike
// with the templated GetComponent, which goes by dynamic_cast.
Component* SceneObject::GetComponent(std::string_view typeName) const {
    for (auto& c : m_components)
        if (!c->m_destroying && c->Type().Name() == typeName) return c.get();
    return nullptr;
}

bool SceneObject::SendMessage(std::string_view method, std::string_view text) {
    bool any = false;
    // Components may be added while we call; go by index over the ones present now.
    size_t count = m_components.size();
    for (size_t i = 0; i < count && i < m_components.size(); ++i) {
        Component* c = m_components[i].get();
        if (c->m_destroying) continue;
        const MethodInfo* m = c->Type().FindMethod(method);
        if (!m) continue;
        any = true;
        nlohmann::json args = nlohmann::json::array();
        if (m->arity == 1) args.push_back(std::string(text));
        // A failure is logged and the next component still gets the message. CallMethod has no
        // such catch: there an exception reaches the caller and the remaining components are not
        // called.
        try {
            m->invoke(*c, args);
        } catch (const std::exception& e) {
            Log::Error("Message {0} to '{1}' ({2}) failed: {3}", method, m_name, c->Type().Name(), e.what());
        }
    }
    return any;
}

bool SceneObject::CallMethod(std::string_view method, const nlohmann::json& args) {
    bool any = false;
    size_t count = m_components.size();
    for (size_t i = 0; i < count && i < m_components.size(); ++i) {
        Component* c = m_components[i].get();
        if (c->m_destroying) continue;
        if (const MethodInfo* m = c->Type().FindMethod(method)) {
            any = true;
            m->invoke(*c, args);
        }
    }
    return any;
}

// Visits the object before its children. Going by index keeps the walk valid when fn adds
// children, and those are visited as well.
void SceneObject::ForEachInTree(const std::function<void(SceneObject&)>& fn) {
    fn(*this);
    for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->ForEachInTree(fn);
}

}  // namespace engine
