// Trace payloads of the load events and their delivery. UserData is a pointer that means nothing in a trace;
// the payload only says whether there was one.
#include "framework/LoadEvents.h"

#include <nlohmann/json.hpp>

#include "framework/EventComponent.h"
#include "framework/FrameworkComponent.h"

namespace framework {

template <class Derived>
nlohmann::json LoadSuccessEventArgs<Derived>::Fields() const {
    return {{Derived::kAssetKey, AssetName()}, {"Duration", Duration()}, {"HasUserData", UserData() != nullptr}};
}

template <class Derived>
nlohmann::json LoadFailureEventArgs<Derived>::Fields() const {
    return {{Derived::kAssetKey, AssetName()}, {"ErrorMessage", ErrorMessage()}, {"HasUserData", UserData() != nullptr}};
}

template class LoadSuccessEventArgs<LoadDataTableSuccessEventArgs>;
template class LoadFailureEventArgs<LoadDataTableFailureEventArgs>;
template class LoadSuccessEventArgs<LoadConfigSuccessEventArgs>;
template class LoadFailureEventArgs<LoadConfigFailureEventArgs>;
template class LoadSuccessEventArgs<LoadDictionarySuccessEventArgs>;
template class LoadFailureEventArgs<LoadDictionaryFailureEventArgs>;

void FireLoadEvent(void* sender, GameEventArgs* e) {
    if (!e) return;
    if (auto* events = FrameworkRegistry::Get<EventComponent>()) {
        events->Fire(sender, e);
        return;
    }
    ReferencePool::Release(e);
}

}  // namespace framework
