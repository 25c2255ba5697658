#pragma once
// The application's helper behind the framework's JSON utility (the launch scene's BaseComponent names it,
// "VeloraGame.AppJsonHelper"). It reads and writes JSON text through the UTF-16 string codec of Utf16Json, so
// strings may carry any UTF-16 unit both ways: the scrambled game-info text of the switch server's answer holds
// unpaired surrogates and control characters, which nlohmann-json's own reader and writer refuse.
#include "framework/JsonUtility.h"

namespace VeloraGame {

class AppJsonHelper final : public framework::IJsonHelper {
public:
    // The JSON text of the tree.
    std::string ToJson(const nlohmann::ordered_json& obj) override;
    // The tree of the text; a text that is not JSON throws framework::JsonError naming the offset and the fault.
    nlohmann::ordered_json ToObject(std::string_view json) override;
    // Not offered: throws framework::NotSupportedError("ToObject(Type objectType, string json)").
    std::any ToObject(const std::type_info& objectType, std::string_view json) override;

    // Registers the type name "VeloraGame.AppJsonHelper".
    static void Register();
};

}  // namespace VeloraGame
