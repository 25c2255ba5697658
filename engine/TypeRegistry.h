/*
 * Builds a table of type-erased functions per component type, so fields can be read, written and
 * copied, and methods called by name, without knowing the C++ class. Each FieldCodec converts one
 * kind of value; TypeBuilder wraps a member pointer and its codec into functions stored in a
 * TypeInfo; TypeRegistry owns those entries and finds them by C++ type or by name. Bad JSON
 * surfaces as FieldError, with vectors and argument lists adding the position. Registration order
 * matters: a field must exist before Label, and a base type's entry must be filled before Base
 * copies it.
 */
#pragma once
// The type registry: creates components (and other registered classes) by type name and knows each component
// type's scene-configured fields, its methods callable by name (delayed calls, messages, scripted calls) and its
// routines startable by name.
//
//   engine::TypeRegistry::Instance().Add<RacerController>("RacerController")
//       .Field("maxSteer", &RacerController::maxSteer)
//       .Method("Steer", &RacerController::Steer)
//       .Routine("Finished", &RacerController::Finished);
//
// This header brings the JSON library and the builder templates: the registration files (the *Types.cpp next
// to each folder's classes) and the readers include it. What adding and calling components needs is in
// engine/TypeInfo.h; what a field type of its own declares next to its class is in engine/FieldCodec.h.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/Component.h"
#include "engine/FieldCodec.h"
#include "engine/JsonNumber.h"
#include "engine/JsonTypeName.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"
#include "engine/TypeInfo.h"

namespace engine {

class SceneObject;
struct TextAsset;

// ---- field codecs -------------------------------------------------------------------------------------------

template <>
struct FieldCodec<bool> {
    // No conversion from 0 or 1: anything but true or false is refused.
    static void Read(const nlohmann::json& j, bool& v, FieldReader&) {
        if (!j.is_boolean()) throw FieldError("expected a boolean, got " + JsonTypeName(j));
        v = j.get<bool>();
    }
    static nlohmann::json Write(const bool& v) { return v; }
    static void Copy(const bool& s, bool& d, const CloneMap&) { d = s; }
};

// A JSON number as V; throws FieldError ("expected ...") when it is not one or does not fit V.
template <class V>
V NumberFromJson(const nlohmann::json& j) {
    std::string expected;
    if (auto v = JsonNumber<V>(j, expected)) return *v;
    throw FieldError("expected " + expected);
}

template <class V>
struct FieldCodec<V, std::enable_if_t<std::is_arithmetic_v<V> && !std::is_same_v<V, bool>>> {
    static void Read(const nlohmann::json& j, V& v, FieldReader&) { v = NumberFromJson<V>(j); }
    static nlohmann::json Write(const V& v) { return v; }
    static void Copy(const V& s, V& d, const CloneMap&) { d = s; }
};

// Enums travel as the number of their underlying type, not by name, so renumbering enumerators
// changes what existing scene files mean. The range check is that of the underlying type.
template <class V>
struct FieldCodec<V, std::enable_if_t<std::is_enum_v<V>>> {
    static void Read(const nlohmann::json& j, V& v, FieldReader&) {
        v = static_cast<V>(NumberFromJson<std::underlying_type_t<V>>(j));
    }
    static nlohmann::json Write(const V& v) { return static_cast<std::underlying_type_t<V>>(v); }
    static void Copy(const V& s, V& d, const CloneMap&) { d = s; }
};

template <>
struct FieldCodec<std::string> {
    static void Read(const nlohmann::json& j, std::string& v, FieldReader&) {
        if (!j.is_string()) throw FieldError("expected a string, got " + JsonTypeName(j));
        v = j.get<std::string>();
    }
    static nlohmann::json Write(const std::string& v) { return v; }
    static void Copy(const std::string& s, std::string& d, const CloneMap&) { d = s; }
};

template <int N>
struct FieldCodec<glm::vec<N, float, glm::defaultp>> {
    using V = glm::vec<N, float, glm::defaultp>;
    static void Read(const nlohmann::json& j, V& v, FieldReader&) {
        if (!j.is_array() || j.size() != N) throw FieldError("expected an array of " + std::to_string(N) + " numbers, got " + JsonTypeName(j));
        // Filled aside and assigned at the end, so a bad element leaves v as it was.
        V read;
        for (int i = 0; i < N; ++i) {
            std::string expected;
            const auto element = JsonNumber<float>(j[i], expected);
            if (!element)
                throw FieldError("expected an array of " + std::to_string(N) + " numbers, element " + std::to_string(i) + ": expected " + expected);
            read[i] = *element;
        }
        v = read;
    }
    static nlohmann::json Write(const V& v) {
        nlohmann::json a = nlohmann::json::array();
        for (int i = 0; i < N; ++i) a.push_back(v[i]);
        return a;
    }
    static void Copy(const V& s, V& d, const CloneMap&) { d = s; }
};

template <>
struct FieldCodec<glm::quat> {
    // Euler angles in degrees [x, y, z], or a quaternion [x, y, z, w].
    static void Read(const nlohmann::json& j, glm::quat& v, FieldReader& r);
    static nlohmann::json Write(const glm::quat& v);
    static void Copy(const glm::quat& s, glm::quat& d, const CloneMap&) { d = s; }
};

// {"ref": "Root/Child"} names an object of the same file; {"template": "Path/Name"} a template; null nothing.
template <>
struct FieldCodec<Ref<SceneObject>> {
    static void Read(const nlohmann::json& j, Ref<SceneObject>& v, FieldReader& r);
    static nlohmann::json Write(const Ref<SceneObject>& v);
    static void Copy(const Ref<SceneObject>& s, Ref<SceneObject>& d, const CloneMap& m);
};

SceneObject* ReadObjectReference(const nlohmann::json& j, FieldReader& r, std::function<void(SceneObject*)> assign);
Component* FindComponentByType(SceneObject& o, const std::type_info& type);

// The registered name of a C++ component type (its C++ name if it was never registered).
std::string ComponentTypeName(const std::type_info& type);

// A reference to a component: {"ref": "Root/Child"} takes that object's first component of the field's type;
// an object without one does not fit.
template <class T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static void Read(const nlohmann::json& j, Ref<T>& v, FieldReader& r) {
        v = nullptr;
        // The check sits inside the callback because the object behind a ref may not be known yet;
        // for a deferred ref the error therefore arises when the callback runs, not during Read.
        ReadObjectReference(j, r, [&v](auto* o) {
            T* c = o ? o->template GetComponent<T>() : nullptr;
            if (o && !c) throw FieldError("expected an object with a " + ComponentTypeName(typeid(T)) + " component");
            v = c;
        });
    }
    static nlohmann::json Write(const Ref<T>& v) {
        // Only the owner's path is stored; Read finds the component again by its type.
        return v ? nlohmann::json{{"ref", ObjectPath(&v->GetSceneObject())}} : nlohmann::json(nullptr);
    }
    static void Copy(const Ref<T>& s, Ref<T>& d, const CloneMap& m) { d = m.Remap(s.Get()); }
};

template <>
struct FieldCodec<std::shared_ptr<const TextAsset>> {
    static void Read(const nlohmann::json& j, std::shared_ptr<const TextAsset>& v, FieldReader& r);
    static nlohmann::json Write(const std::shared_ptr<const TextAsset>& v);
    static void Copy(const std::shared_ptr<const TextAsset>& s, std::shared_ptr<const TextAsset>& d, const CloneMap&) { d = s; }
};

template <class E>
struct FieldCodec<std::vector<E>> {
    static void Read(const nlohmann::json& j, std::vector<E>& v, FieldReader& r) {
        if (!j.is_array()) throw FieldError("expected an array, got " + JsonTypeName(j));
        // Emptying first gives every element a fresh default value instead of leftovers from the
        // old contents.
        v.clear();
        // Sized once before any element is read: an element codec may keep a reference to v[i] for
        // a deferred ref, and growing the vector afterwards could move the elements and leave it
        // dangling.
        v.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            try {
                FieldCodec<E>::Read(j[i], v[i], r);
            } catch (const FieldError& e) {
                // Each nesting level adds its own prefix: in a vector of vectors, a bad value at
                // [1][0] is reported as "element 1: element 0: expected ...". Elements read before
                // the failure stay in v.
                throw FieldError("element " + std::to_string(i) + ": " + e.what());
            }
        }
    }
    static nlohmann::json Write(const std::vector<E>& v) {
        nlohmann::json a = nlohmann::json::array();
        for (auto& e : v) a.push_back(FieldCodec<E>::Write(e));
        return a;
    }
    static void Copy(const std::vector<E>& s, std::vector<E>& d, const CloneMap& m) {
        d.clear();
        d.resize(s.size());
        for (size_t i = 0; i < s.size(); ++i) FieldCodec<E>::Copy(s[i], d[i], m);
    }
};

// ---- method arguments ---------------------------------------------------------------------------------------

template <class T>
struct IsOptionalArgument : std::false_type {};
template <class T>
struct IsOptionalArgument<std::optional<T>> : std::true_type {};

// bool, numbers, strings, and std::optional of those (JSON null: none).
template <class A>
std::decay_t<A> ArgumentFromJson(const nlohmann::json& j, size_t index) {
    using D = std::decay_t<A>;
    // index counts from 0, messages from 1: index 0 is reported as "argument 1".
    auto fail = [&](const char* expected) {
        return FieldError("argument " + std::to_string(index + 1) + ": expected " + expected + ", got " + JsonTypeName(j));
    };
    if constexpr (std::is_same_v<D, bool>) {
        if (!j.is_boolean()) throw fail("a boolean");
        return j.get<bool>();
    } else if constexpr (std::is_arithmetic_v<D>) {
        try {
            return NumberFromJson<D>(j);
        } catch (const FieldError& e) {
            throw FieldError("argument " + std::to_string(index + 1) + ": " + e.what());
        }
    } else if constexpr (std::is_same_v<D, std::string>) {
        if (!j.is_string()) throw fail("a string");
        return j.get<std::string>();
    } else if constexpr (IsOptionalArgument<D>::value) {
        if (j.is_null()) return D{};
        // Recurses with the same index, so an error inside the optional still names the right
        // argument.
        return D{ArgumentFromJson<typename D::value_type>(j, index)};
    } else {
        // The condition depends on D, so it fails only when a method with such a parameter is
        // registered, not whenever the header is included.
        static_assert(sizeof(D) == 0, "unsupported argument type for a method called by name");
    }
}

// ---- registration -------------------------------------------------------------------------------------------

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : m_info(info) {}

    // C is the class that declares the member, which may be a base of T when the member is
    // inherited. The casts go from Component down to T and then up to C, so C itself need not
    // derive from Component. They are unchecked: the accessors must only be given a component that
    // is a T.
    template <class C, class V>
    TypeBuilder& Field(std::string name, V C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        FieldInfo f;
        f.name = name;
        f.read = [member](Component& c, const nlohmann::json& j, FieldReader& r) {
            FieldCodec<V>::Read(j, static_cast<C&>(static_cast<T&>(c)).*member, r);
        };
        f.write = [member](const Component& c) { return FieldCodec<V>::Write(static_cast<const C&>(static_cast<const T&>(c)).*member); };
        f.copy = [member](const Component& s, Component& d, const CloneMap& m) {
            FieldCodec<V>::Copy(static_cast<const C&>(static_cast<const T&>(s)).*member, static_cast<C&>(static_cast<T&>(d)).*member, m);
        };
        // Registering a name again replaces the earlier field and puts the new one at the end of
        // the order. It also keeps names unique, which Label relies on because it moves its text
        // into the match.
        std::erase_if(m_info.m_fields, [&](const FieldInfo& e) { return e.name == name; });
        m_info.m_fields.push_back(std::move(f));
        return *this;
    }

    // Const member functions do not match this parameter type. The method's return value is
    // dropped.
    template <class C, class R, class... A>
    TypeBuilder& Method(std::string name, R (C::*method)(A...)) {
        static_assert(std::is_base_of_v<C, T>);
        MethodInfo m;
        m.name = name;
        m.arity = sizeof...(A);
        m.invoke = [method](Component& c, const nlohmann::json& args) {
            // A method without parameters still needs an empty array; any other kind of JSON is
            // refused.
            if (!args.is_array() || args.size() != sizeof...(A))
                throw FieldError("expected " + std::to_string(sizeof...(A)) + " argument(s), got " +
                                 std::to_string(args.is_array() ? args.size() : 0));
            Invoke(static_cast<C&>(static_cast<T&>(c)), method, args, std::index_sequence_for<A...>{});
        };
        m_info.m_methods[name] = std::move(m);
        return *this;
    }

    // The return type is written engine::Routine because plain Routine names this member function
    // inside the class. The stored function calls the member and hands its routine back; running
    // it is up to the caller.
    template <class C, class... A>
    TypeBuilder& Routine(std::string name, engine::Routine (C::*routine)()) {
        static_assert(std::is_base_of_v<C, T>);
        m_info.m_routines[name] = [routine](Component& c) { return (static_cast<C&>(static_cast<T&>(c)).*routine)(); };
        return *this;
    }

    // A display label for a registered field.
    TypeBuilder& Label(std::string_view field, std::string label) {
        // Does nothing for an unknown name, so Field or Base must come first; a later Field or
        // Base with the same field name replaces the label as well.
        for (auto& f : m_info.m_fields)
            if (f.name == field) f.label = std::move(label);
        return *this;
    }

    // Takes over everything registered for a base type (which must be registered first).
    template <class B>
    TypeBuilder& Base();

private:
    template <class C, class R, class... A, size_t... I>
    static void Invoke(C& c, R (C::*method)(A...), const nlohmann::json& args, std::index_sequence<I...>) {
        // Braced initialisation evaluates left to right, so the first bad argument is the one
        // reported, and a throw here comes before the method has run. The tuple holds decayed
        // values, giving parameters such as const std::string& something to bind to for the
        // duration of the call.
        std::tuple<std::decay_t<A>...> values{ArgumentFromJson<A>(args[I], I)...};
        (c.*method)(std::get<I>(values)...);
    }
    TypeInfo& m_info;
};

class TypeRegistry {
public:
    static TypeRegistry& Instance();

    template <class T>
    TypeBuilder<T> Add(std::string name) {
        static_assert(std::is_base_of_v<Component, T>);
        TypeInfo& info = Entry(typeid(T));
        // Under a new name the type must stop answering to the old one. A type first seen through
        // Of carries its C++ name, which Of does not put into m_byName, so normally there is
        // nothing to erase then.
        if (!info.m_name.empty() && info.m_name != name) m_byName.erase(info.m_name);
        info.m_name = name;
        info.m_cppType = &typeid(T);
        info.m_hooks = HooksOf<T>();
        // Abstract types and those without a default constructor get no creator, but can still be
        // registered, for instance as a source for Base.
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            info.m_create = [] { return std::unique_ptr<Component>(new T()); };
        m_byName[name] = &info;
        return TypeBuilder<T>(info);
    }

    const TypeInfo* Find(std::string_view name) const;
    // The info of a C++ type; types never registered get an entry named after their C++ type, without fields.
    template <class T>
    const TypeInfo& Of() {
        return Of(typeid(T), HooksOf<T>());
    }
    const TypeInfo& Of(const std::type_info& type, unsigned hooks);
    const TypeInfo* OfCppType(const std::type_info& type) const;

    std::unique_ptr<Component> Create(std::string_view name) const;
    std::vector<std::string> Names() const;

private:
    TypeInfo& Entry(const std::type_info& type);
    // Owns the entries, including those made by Of for types that were not registered.
    std::unordered_map<std::type_index, std::unique_ptr<TypeInfo>> m_byType;
    std::unordered_map<std::string, TypeInfo*> m_byName;
};

template <class T>
template <class B>
TypeBuilder<T>& TypeBuilder<T>::Base() {
    static_assert(std::is_base_of_v<B, T>);
    const TypeInfo* base = TypeRegistry::Instance().OfCppType(typeid(B));
    // An unregistered base is skipped silently. What gets copied is a snapshot: members added to
    // the base later do not reach T.
    if (!base) return *this;
    // Base accessors cast Component& to B&, which holds for a T as well.
    for (auto& f : base->Fields()) {
        // The base's field wins over one T has already registered under that name, so Base belongs
        // before a Field that overrides it.
        std::erase_if(m_info.m_fields, [&](const FieldInfo& e) { return e.name == f.name; });
        m_info.m_fields.push_back(f);
    }
    // emplace leaves an existing entry alone, so unlike fields, methods and routines already
    // registered on T keep precedence.
    for (auto& [n, m] : base->m_methods) m_info.m_methods.emplace(n, m);
    for (auto& [n, r] : base->m_routines) m_info.m_routines.emplace(n, r);
    return *this;
}

// Plain factories for non-component classes created by type name (procedures, helpers).
template <class Base>
class Factory {
public:
    using Creator = std::function<std::unique_ptr<Base>()>;
    static void Register(std::string name, Creator creator) { Map()[std::move(name)] = std::move(creator); }
    template <class T>
    static void Register(std::string name) {
        // The object is later deleted through Base*, so a Base with derived classes needs a
        // virtual destructor.
        Register(std::move(name), [] { return std::unique_ptr<Base>(new T()); });
    }
    // Runs the registered creator on each call; an unknown name gives nullptr.
    static std::unique_ptr<Base> Create(std::string_view name) {
        auto it = Map().find(std::string(name));
        return it == Map().end() ? nullptr : it->second();
    }
    static bool Has(std::string_view name) { return Map().count(std::string(name)) != 0; }

private:
    // One map per Base, built on first use, so registration from static initialisers does not
    // depend on their order.
    static std::unordered_map<std::string, Creator>& Map() {
        static std::unordered_map<std::string, Creator> map;
        return map;
    }
};

}  // namespace engine
