#pragma once
// What the type registry knows of one component type: its name and C++ type, the per-frame callbacks it
// overrides, how to create it, its scene-configured fields, its methods callable by name and its routines
// startable by name. Registering them (TypeRegistry::Add and its builder) is in engine/TypeRegistry.h, which the
// registration files and the readers include; this header is what adding and calling components needs.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/Component.h"
#include "engine/Routine.h"

namespace engine {

class CloneMap;
class FieldReader;

struct FieldInfo {
    std::string name;
    std::string label;  // display label for editors and tools; no effect at run time
    std::function<void(Component&, const nlohmann::json&, FieldReader&)> read;
    std::function<nlohmann::json(const Component&)> write;
    std::function<void(const Component&, Component&, const CloneMap&)> copy;
};

struct MethodInfo {
    std::string name;
    size_t arity = 0;
    // args is a JSON array; throws FieldError when the arguments do not fit.
    std::function<void(Component&, const nlohmann::json& args)> invoke;
};

class TypeInfo {
public:
    const std::string& Name() const { return m_name; }
    const std::vector<FieldInfo>& Fields() const { return m_fields; }
    const FieldInfo* FindField(std::string_view name) const;
    const MethodInfo* FindMethod(std::string_view name) const;
    const std::function<engine::Routine(Component&)>* FindRoutine(std::string_view name) const;
    unsigned Hooks() const { return m_hooks; }
    bool Creatable() const { return static_cast<bool>(m_create); }
    std::unique_ptr<Component> Create() const { return m_create(); }
    const std::type_info& CppType() const { return *m_cppType; }

private:
    template <class T>
    friend class TypeBuilder;
    friend class TypeRegistry;
    std::string m_name;
    const std::type_info* m_cppType = nullptr;
    unsigned m_hooks = 0;
    std::function<std::unique_ptr<Component>()> m_create;
    std::vector<FieldInfo> m_fields;
    std::unordered_map<std::string, MethodInfo> m_methods;
    std::unordered_map<std::string, std::function<engine::Routine(Component&)>> m_routines;
};

// Which per-frame callbacks a type overrides, so the engine only calls those.
template <class T>
constexpr unsigned HooksOf() {
    unsigned h = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) h |= HookUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) h |= HookFixedUpdate;
    return h;
}

// The info of a C++ component type (TypeRegistry::Of); a type never registered gets an entry named after its C++
// type, without fields.
const TypeInfo& TypeInfoOf(const std::type_info& type, unsigned hooks);
template <class T>
const TypeInfo& TypeInfoOf() {
    return TypeInfoOf(typeid(T), HooksOf<T>());
}

}  // namespace engine
