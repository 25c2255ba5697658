#pragma once
// States of an advertisement's loading; vocabulary for platform implementations. Numbered from 900000.
#include <cstdint>

namespace VeloraPCC {

enum class LoadAdState : std::int32_t {
    None = 900000,
    Loading = 900001,
    Error = 900002,
    Hide = 900003,
    Loaded = 900004,
    Show = 900005,
};

}  // namespace VeloraPCC
