#pragma once
// Where the switch scrambling key comes from, one rule for the game and the developer's server: the environment
// variable VELORA_SWITCH_KEY (UTF-8) at run time, else the build setting of the same name, else — in a
// development build only (CMake option VELORA_DEVELOPMENT_BUILD) — the development servers' built-in key. A
// release build carries no built-in key: without the variable and the build setting it has none.
//
//   const VeloraGame::SwitchKeyLookup key = VeloraGame::LookUpSwitchKey();
//   if (key.source == VeloraGame::SwitchKeySource::None) ...;  // no key: say so once
#include <string>
#include <string_view>

namespace VeloraGame {

enum class SwitchKeySource { Environment, BuildSetting, DevelopmentDefault, None };

struct SwitchKeyLookup {
    std::string utf8;  // empty for None
    SwitchKeySource source = SwitchKeySource::None;
};

// The key of this process and build.
SwitchKeyLookup LookUpSwitchKey();
// The same rule over given values: the variable's value (null when unset), the build setting and the built-in
// development key (empty in a release build).
SwitchKeyLookup LookUpSwitchKey(const char* environment, std::string_view buildSetting, std::string_view developmentKey);

// Whether this is a development build, which falls back to the built-in key.
bool IsDevelopmentBuild();

// "the environment", "the build setting", "the development key", "none".
const char* SwitchKeySourceName(SwitchKeySource source);

}  // namespace VeloraGame
