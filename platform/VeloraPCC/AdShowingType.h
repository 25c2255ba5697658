#pragma once
// Kinds of advertisement on screen; vocabulary for platform implementations.
#include <cstdint>

namespace VeloraPCC {

enum class AdShowingType : std::int32_t {
    None = 0,
    Native = 1,
    Reward = 2,
    Banner = 3,
    Box9 = 4,
    BoxBanner = 5,
    Interstitial = 6,
};

}  // namespace VeloraPCC
