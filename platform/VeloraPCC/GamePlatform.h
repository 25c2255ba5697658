#pragma once
// The configured kind of host. The numbers are stored in scene data and select the click-rate list: never renumber.
#include <cstdint>

namespace VeloraPCC {

enum class GamePlatform : std::int32_t {
    Android = 0,
    IOS = 1,
    HarmonyOS = 2,
    OppoMiniGame = 3,
    VivoMiniGame = 4,
    HwMiniGame = 5,
    ByteDanceMiniGame = 6,
    WeChatMiniGame = 7,
};

}  // namespace VeloraPCC
