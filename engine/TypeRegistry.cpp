/*
 * Holds the non-template half of the type registry: JSON conversion for rotations, object
 * references and text assets, and the lookups behind creating components and finding their members
 * by name. The codecs throw FieldError when JSON has the wrong shape, whereas the lookups return
 * nullptr for something unknown. A reference to an object may be resolved after Read has returned,
 * so the field it fills must keep its address until the reader runs the callback.
 */
#include "engine/TypeRegistry.h"

#include <algorithm>
#include <cmath>

#include "engine/Assets.h"
#include "engine/SceneObject.h"

namespace engine {

// The article is part of the result so callers can append it straight after "got ". The default
// case covers the library's binary and discarded values.
std::string JsonTypeName(const nlohmann::json& j) {
    switch (j.type()) {
        case nlohmann::json::value_t::null: return "null";
        case nlohmann::json::value_t::boolean: return "a boolean";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned: return "an integer";
        case nlohmann::json::value_t::number_float: return "a decimal number";
        case nlohmann::json::value_t::string: return "a string";
        case nlohmann::json::value_t::array: return "an array";
        case nlohmann::json::value_t::object: return "an object";
        default: return "something else";
    }
}

void FieldCodec<glm::quat>::Read(const nlohmann::json& j, glm::quat& v, FieldReader&) {
    const char* kExpected = "expected Euler angles [x, y, z] or a quaternion [x, y, z, w]";
    if (j.is_array() && (j.size() == 3 || j.size() == 4) &&
        std::all_of(j.begin(), j.end(), [](const nlohmann::json& e) { return e.is_number(); })) {
        double e[4] = {};
        for (size_t i = 0; i < j.size(); ++i) {
            std::string expected;
            const auto element = JsonNumber<float>(j[i], expected);
            if (!element) throw FieldError(std::string(kExpected) + ", element " + std::to_string(i) + ": expected " + expected);
            e[i] = *element;
        }
        if (j.size() == 3) {
            v = EulerToQuat({float(e[0]), float(e[1]), float(e[2])});
            return;
        }
        // Normalised in double: the squares of large floats would overflow to infinity.
        const double length = std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2] + e[3] * e[3]);
        if (length < 1e-6)
            throw FieldError(std::string(kExpected) + ", got a quaternion of length 0");
        // glm's constructor takes w first while the JSON puts w last: [0, 0, 0, 2] has length 2
        // and becomes w = 1, the identity.
        v = glm::quat(float(e[3] / length), float(e[0] / length), float(e[1] / length), float(e[2] / length));
        return;
    }
    throw FieldError(std::string(kExpected) + ", got " + JsonTypeName(j));
}

// Writes three Euler angles even for a value read from four numbers, so reading the result back
// takes the three-element branch of Read.
nlohmann::json FieldCodec<glm::quat>::Write(const glm::quat& v) {
    glm::vec3 e = QuatToEuler(v);
    return nlohmann::json::array({e.x, e.y, e.z});
}

// Calls assign at once for null and templates, but for a ref passes it to the reader and returns
// nullptr, so a null result does not mean the reference is empty. Requiring a size of 1 rejects an
// object that holds both keys.
SceneObject* ReadObjectReference(const nlohmann::json& j, FieldReader& r, std::function<void(SceneObject*)> assign) {
    if (j.is_null()) {
        assign(nullptr);
        return nullptr;
    }
    if (j.is_object() && j.size() == 1 && j.contains("ref") && j["ref"].is_string()) {
        r.DeferReference(j["ref"].get<std::string>(), std::move(assign));
        return nullptr;
    }
    if (j.is_object() && j.size() == 1 && j.contains("template") && j["template"].is_string()) {
        SceneObject* t = r.Template(j["template"].get<std::string>());
        assign(t);
        return t;
    }
    throw FieldError("expected null, {\"ref\": PATH} or {\"template\": PATH}, got " + JsonTypeName(j));
}

void FieldCodec<Ref<SceneObject>>::Read(const nlohmann::json& j, Ref<SceneObject>& v, FieldReader& r) {
    // Cleared first so the field holds no stale object while a ref waits to be resolved.
    v = nullptr;
    ReadObjectReference(j, r, [&v](SceneObject* o) { v = o; });
}

void FieldCodec<Ref<SceneObject>>::Copy(const Ref<SceneObject>& s, Ref<SceneObject>& d, const CloneMap& m) {
    d = m.Remap(s.Get());
}

nlohmann::json FieldCodec<Ref<SceneObject>>::Write(const Ref<SceneObject>& v) {
    return v ? nlohmann::json{{"ref", ObjectPath(v.Get())}} : nlohmann::json(nullptr);
}

void FieldCodec<std::shared_ptr<const TextAsset>>::Read(const nlohmann::json& j, std::shared_ptr<const TextAsset>& v,
                                                         FieldReader& r) {
    if (j.is_null()) {
        v = nullptr;
        return;
    }
    if (j.is_object() && j.size() == 1 && j.contains("text") && j["text"].is_string()) {
        v = r.Text(j["text"].get<std::string>());
        return;
    }
    throw FieldError("expected null or {\"text\": PATH}, got " + JsonTypeName(j));
}

nlohmann::json FieldCodec<std::shared_ptr<const TextAsset>>::Write(const std::shared_ptr<const TextAsset>& v) {
    return v ? nlohmann::json{{"text", v->path}} : nlohmann::json(nullptr);
}

std::string ComponentTypeName(const std::type_info& type) {
    // Uses OfCppType instead of Of, so naming a type in an error message does not add an entry to
    // the registry.
    const TypeInfo* info = TypeRegistry::Instance().OfCppType(type);
    return info && !info->Name().empty() ? info->Name() : type.name();
}

Component* FindComponentByType(SceneObject& o, const std::type_info& type) {
    for (auto& c : o.Components()) {
        // typeid on a reference to a polymorphic object yields its dynamic type, so only an exact
        // match counts; a component derived from type is passed over.
        const Component& component = *c;
        if (typeid(component) == type) return c.get();
    }
    return nullptr;
}

const FieldInfo* TypeInfo::FindField(std::string_view name) const {
    for (auto& f : m_fields)
        if (f.name == name) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view name) const {
    auto it = m_methods.find(std::string(name));
    return it == m_methods.end() ? nullptr : &it->second;
}

const std::function<engine::Routine(Component&)>* TypeInfo::FindRoutine(std::string_view name) const {
    auto it = m_routines.find(std::string(name));
    return it == m_routines.end() ? nullptr : &it->second;
}

TypeRegistry& TypeRegistry::Instance() {
    // A function-local static is built on the first call, so registration may run from static
    // initialisers whatever their order.
    static TypeRegistry registry;
    return registry;
}

TypeInfo& TypeRegistry::Entry(const std::type_info& type) {
    // TypeInfo lives behind a unique_ptr, so its address stays put when the map rehashes; m_byName
    // and TypeBuilder depend on that.
    auto& slot = m_byType[std::type_index(type)];
    if (!slot) slot = std::make_unique<TypeInfo>();
    return *slot;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    auto it = m_byName.find(std::string(name));
    return it == m_byName.end() ? nullptr : it->second;
}

const TypeInfo& TypeRegistry::Of(const std::type_info& type, unsigned hooks) {
    TypeInfo& info = Entry(type);
    // Only the first request fills the entry; later calls ignore hooks. The name is not put into
    // m_byName, so Find, Create and Names do not see the type until Add registers it.
    if (!info.m_cppType) {
        info.m_cppType = &type;
        info.m_name = type.name();
        info.m_hooks = hooks;
    }
    return info;
}

const TypeInfo& TypeInfoOf(const std::type_info& type, unsigned hooks) {
    return TypeRegistry::Instance().Of(type, hooks);
}

const TypeInfo* TypeRegistry::OfCppType(const std::type_info& type) const {
    auto it = m_byType.find(std::type_index(type));
    return it == m_byType.end() ? nullptr : it->second.get();
}

std::unique_ptr<Component> TypeRegistry::Create(std::string_view name) const {
    const TypeInfo* t = Find(name);
    // Unknown names and types without a creator, such as abstract ones, both give nullptr.
    return t && t->Creatable() ? t->Create() : nullptr;
}

std::vector<std::string> TypeRegistry::Names() const {
    std::vector<std::string> out;
    for (auto& [n, t] : m_byName) out.push_back(n);
    // The unordered map has no fixed iteration order; sorting keeps the list stable.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace engine
