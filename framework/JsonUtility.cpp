/*
 * Keeps the process's one JSON helper in a function-local slot, which the header's conversions
 * reach through Helper.
 */
#include "framework/JsonUtility.h"

#include "engine/TypeRegistry.h"

namespace framework::Utility {

namespace {
std::unique_ptr<IJsonHelper>& Current() {
    static std::unique_ptr<IJsonHelper> helper;
    return helper;
}
}  // namespace

// Replacing the helper destroys the previous one, so a pointer obtained earlier from GetJsonHelper
// must not be kept across this call.
void Json::SetJsonHelper(std::unique_ptr<IJsonHelper> helper) { Current() = std::move(helper); }

IJsonHelper* Json::GetJsonHelper() { return Current().get(); }

std::unique_ptr<IJsonHelper> Json::CreateJsonHelper(std::string_view typeName) {
    return engine::Factory<IJsonHelper>::Create(typeName);
}

IJsonHelper& Json::Helper() {
    if (!Current()) throw std::logic_error("the JSON utility has no helper (BaseComponent.jsonHelperTypeName names none)");
    return *Current();
}

}  // namespace framework::Utility
