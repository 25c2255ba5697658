/*
 * Picks the first non-empty key in a fixed order and reports where it came from, so callers can
 * name the source without showing the key.
 */
#include "online/SwitchKey.h"

#include <cstdlib>

#include "online/SwitchKeySetting.h"
#include "online/XORUtil.h"

namespace VeloraGame {

SwitchKeyLookup LookUpSwitchKey(const char* environment, std::string_view buildSetting, std::string_view developmentKey) {
    // A variable that is set but empty counts as unset: with "" here and "k1" as build setting,
    // the result is "k1" from BuildSetting.
    if (environment && *environment) return {environment, SwitchKeySource::Environment};
    if (!buildSetting.empty()) return {std::string(buildSetting), SwitchKeySource::BuildSetting};
    if (!developmentKey.empty()) return {std::string(developmentKey), SwitchKeySource::DevelopmentDefault};
    return {};
}

SwitchKeyLookup LookUpSwitchKey() {
    return LookUpSwitchKey(std::getenv(XORUtil::KeySetting), kBuildSwitchKey, kDevelopmentSwitchKey);
}

bool IsDevelopmentBuild() { return kDevelopmentBuild; }

const char* SwitchKeySourceName(SwitchKeySource source) {
    switch (source) {
        case SwitchKeySource::Environment: return "the environment";
        case SwitchKeySource::BuildSetting: return "the build setting";
        case SwitchKeySource::DevelopmentDefault: return "the development key";
        case SwitchKeySource::None: return "none";
    }
    // Reached only for a value outside the enumerators.
    return "none";
}

}  // namespace VeloraGame
