#pragma once
// A named object in a scene: tag, layer, active flag, transform, components and children.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/Object.h"
#include "engine/Transform.h"

namespace engine {

class Component;
class Scene;
class TypeInfo;

class SceneObject : public Object {
public:
    explicit SceneObject(std::string name = "GameObject");
    ~SceneObject() override;

    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    const std::string& Tag() const { return m_tag; }
    void SetTag(std::string tag) { m_tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return m_tag == tag; }
    int Layer() const { return m_layer; }
    void SetLayer(int layer) { m_layer = layer; }

    bool ActiveSelf() const { return m_activeSelf; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active);

    Transform& GetTransform() { return m_transform; }
    const Transform& GetTransform() const { return m_transform; }

    SceneObject* Parent() const { return m_parent; }
    const std::vector<std::unique_ptr<SceneObject>>& Children() const { return m_children; }
    SceneObject* FindChild(std::string_view pathFromHere) const;  // "A/B/C", names of children, inactive included
    SceneObject& Root();
    // Moves this object under parent (nullptr: to the top of its scene). Keeps its world pose if asked.
    void SetParent(SceneObject* parent, bool worldPositionStays = true);

    // The scene that holds the object; nullptr for templates and objects being built.
    Scene* GetScene() const;
    // In a loaded scene (callbacks run) rather than a template or a tree being built.
    bool IsLive() const;
    bool IsDestroying() const { return m_destroying; }

    template <class T>
    T* AddComponent();
    Component* AddComponent(std::string_view typeName);  // nullptr when the type is unknown
    Component* AddComponent(std::unique_ptr<Component> component, const TypeInfo& type);

    template <class T>
    T* GetComponent() const {
        for (auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !IsRemoved(*c)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !IsRemoved(*c)) out.push_back(t);
        return out;
    }
    // The first T on the object; one is added when there is none.
    template <class T>
    T* GetOrAddComponent() {
        if (T* t = GetComponent<T>()) return t;
        return AddComponent<T>();
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->m_parent)
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    Component* GetComponent(std::string_view typeName) const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return m_components; }

    // For trees being built outside every scene (readers, copies): no callbacks run.
    void SetActiveDetached(bool active) { m_activeSelf = active; }
    void AdoptChild(std::unique_ptr<SceneObject> child);

    // Calls the method registered under that name on every component of this object that has it, with the
    // text as its one argument (or with no argument if the method takes none). Returns whether any had it.
    bool SendMessage(std::string_view method, std::string_view text);
    // Same, with JSON arguments; returns whether any component had the method. Throws FieldError on bad args.
    bool CallMethod(std::string_view method, const nlohmann::json& args);

private:
    friend class Engine;
    friend class Scene;
    friend class SceneManager;
    static bool IsRemoved(const Component& c);
    void ForEachInTree(const std::function<void(SceneObject&)>& fn);

    std::string m_name;
    std::string m_tag = "Untagged";
    int m_layer = 0;
    bool m_activeSelf = true;
    bool m_destroying = false;
    Transform m_transform;
    SceneObject* m_parent = nullptr;
    Scene* m_scene = nullptr;
    std::vector<std::unique_ptr<SceneObject>> m_children;
    std::vector<std::unique_ptr<Component>> m_components;
};

// Names from the root down, joined by "/".
std::string ObjectPath(const SceneObject* o);

}  // namespace engine

#include "engine/Component.h"
#include "engine/TypeInfo.h"

template <class T>
T* engine::SceneObject::AddComponent() {
    auto& type = TypeInfoOf<T>();
    return static_cast<T*>(AddComponent(std::unique_ptr<Component>(new T()), type));
}

template <class T>
T* engine::SceneObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !ActiveInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (auto& c : m_children)
        if (T* t = c->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> engine::SceneObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !ActiveInHierarchy()) return out;
    for (T* t : GetComponents<T>()) out.push_back(t);
    for (auto& c : m_children)
        for (T* t : c->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
    return out;
}

template <class T>
T* engine::Component::GetComponent() const {
    return m_object->GetComponent<T>();
}
