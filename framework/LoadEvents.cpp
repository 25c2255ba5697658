// Trace payloads of the load events and their delivery. UserData is a pointer that means nothing in a trace;
// the payload only says whether there was one.
#include "framework/LoadEvents.h"

#include <nlohmann/json.hpp>

#include "framework/EventComponent.h"
#include "framework/FrameworkComponent.h"

namespace framework {

nlohmann::json LoadDataTableSuccessEventArgs::Fields() const {
    return {{"DataTableAssetName", DataTableAssetName()}, {"Duration", Duration()}, {"HasUserData", UserData() != nullptr}};
}

nlohmann::json LoadDataTableFailureEventArgs::Fields() const {
    return {{"DataTableAssetName", DataTableAssetName()}, {"ErrorMessage", ErrorMessage()}, {"HasUserData", UserData() != nullptr}};
}

nlohmann::json LoadConfigSuccessEventArgs::Fields() const {
    return {{"ConfigAssetName", ConfigAssetName()}, {"Duration", Duration()}, {"HasUserData", UserData() != nullptr}};
}

nlohmann::json LoadConfigFailureEventArgs::Fields() const {
    return {{"ConfigAssetName", ConfigAssetName()}, {"ErrorMessage", ErrorMessage()}, {"HasUserData", UserData() != nullptr}};
}

nlohmann::json LoadDictionarySuccessEventArgs::Fields() const {
    return {{"DictionaryAssetName", DictionaryAssetName()}, {"Duration", Duration()}, {"HasUserData", UserData() != nullptr}};
}

nlohmann::json LoadDictionaryFailureEventArgs::Fields() const {
    return {{"DictionaryAssetName", DictionaryAssetName()}, {"ErrorMessage", ErrorMessage()}, {"HasUserData", UserData() != nullptr}};
}

void FireLoadEvent(void* sender, GameEventArgs* e) {
    if (!e) return;
    if (auto* events = FrameworkRegistry::Get<EventComponent>()) {
        events->Fire(sender, e);
        return;
    }
    ReferencePool::Release(e);
}

}  // namespace framework
