#pragma once
// The operating system an application build runs on; vocabulary for platform implementations.
#include <cstdint>

namespace VeloraPCC {

enum class AppPlatform : std::int32_t {
    Pc = 0,
    Android = 1,
    Ios = 2,
};

}  // namespace VeloraPCC
