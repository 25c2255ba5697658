#include "online/AppJsonHelper.h"

#include "engine/TypeRegistry.h"
#include "online/Utf16Json.h"

namespace VeloraGame {

std::string AppJsonHelper::ToJson(const nlohmann::ordered_json& obj) {
    try {
        return Utf16Json::Dump(obj);
    } catch (const JsonTextError& e) {
        throw framework::JsonError(std::string("the value has no JSON text: ") + e.what());
    }
}

nlohmann::ordered_json AppJsonHelper::ToObject(std::string_view json) {
    try {
        return Utf16Json::Parse(json);
    } catch (const JsonTextError& e) {
        throw framework::JsonError(std::string("not a JSON text: ") + e.what());
    }
}

std::any AppJsonHelper::ToObject(const std::type_info&, std::string_view) {
    throw framework::NotSupportedError("ToObject(Type objectType, string json)");
}

void AppJsonHelper::Register() {
    engine::Factory<framework::IJsonHelper>::Register<AppJsonHelper>("VeloraGame.AppJsonHelper");
}

}  // namespace VeloraGame
