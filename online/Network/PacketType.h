#pragma once
// Which way a packet goes.
#include <cstdint>

namespace VeloraGame {

enum class PacketType : std::uint8_t {
    Undefined = 0,
    ClientToServer = 1,
    ServerToClient = 2,
};

}  // namespace VeloraGame
