#pragma once
// The framework's JSON utility. ToJson and ToObject forward to a JSON helper that the application chooses: the
// root object's BaseComponent names it by type (jsonHelperTypeName), and helper types register under their names.
//
// Records take part through nlohmann-json's to_json/from_json (for nlohmann::ordered_json when member order
// matters, else nlohmann::json); a generic JSON tree is written as the JSON it holds and read as itself.
//
//   framework::Utility::Json::ToObject<ServerRsp>(text);   // throws framework::JsonError when it does not fit
//   framework::Utility::Json::ToJson(report);
#include <any>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include <nlohmann/json.hpp>

namespace framework {

// A text that is not JSON, or JSON that does not fit the record asked for; the message says where and why.
class JsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An operation that the helper does not offer; the message names it.
class NotSupportedError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class IJsonHelper {
public:
    virtual ~IJsonHelper() = default;
    // The JSON text of a tree.
    virtual std::string ToJson(const nlohmann::ordered_json& obj) = 0;
    // The tree of a JSON text, from which ToObject<T> reads its record. Throws JsonError.
    virtual nlohmann::ordered_json ToObject(std::string_view json) = 0;
    // Reading a record whose type is known only at run time.
    virtual std::any ToObject(const std::type_info& objectType, std::string_view json) = 0;
};

namespace Utility {

class Json {
public:
    Json() = delete;

    // The helper in use; none until one is set.
    static void SetJsonHelper(std::unique_ptr<IJsonHelper> helper);
    static IJsonHelper* GetJsonHelper();
    // Creates a helper of a registered type name (engine::Factory<IJsonHelper>); null when the name is unknown.
    static std::unique_ptr<IJsonHelper> CreateJsonHelper(std::string_view typeName);

    template <class T>
    static std::string ToJson(const T& obj) {
        if constexpr (std::is_constructible_v<nlohmann::ordered_json, const T&>)
            return Helper().ToJson(nlohmann::ordered_json(obj));
        else
            return Helper().ToJson(nlohmann::ordered_json(nlohmann::json(obj)));
    }

    template <class T>
    static T ToObject(std::string_view json) {
        nlohmann::ordered_json tree = Helper().ToObject(json);
        try {
            if constexpr (std::is_same_v<T, nlohmann::ordered_json>)
                return tree;
            else if constexpr (nlohmann::detail::has_from_json<nlohmann::ordered_json, T>::value)
                return tree.get<T>();
            else
                return nlohmann::json(tree).get<T>();
        } catch (const nlohmann::json::exception& e) {
            throw JsonError(std::string("the JSON does not fit the record: ") + e.what());
        }
    }

    static std::any ToObject(const std::type_info& objectType, std::string_view json) {
        return Helper().ToObject(objectType, json);
    }

private:
    // Throws std::logic_error while no helper is set.
    static IJsonHelper& Helper();
};

}  // namespace Utility

}  // namespace framework
