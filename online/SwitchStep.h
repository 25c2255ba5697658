#pragma once
// The request of the switch sequence that the default helper has in flight (one at a time).
#include <cstdint>

namespace VeloraGame {

enum class SwitchStep : std::int32_t {
    GameInfo = 0,
    RegionInfo = 1,
    SendUserInfo = 2,
};

}  // namespace VeloraGame
