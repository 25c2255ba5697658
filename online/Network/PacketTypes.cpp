/*
 * Holds both registries as function-local statics, so each list exists by its first registration,
 * whatever order files initialize in.
 */
#include "online/Network/PacketTypes.h"

namespace VeloraGame {

std::vector<PacketTypes::ServerPacket>& PacketTypes::ServerPackets() {
    static std::vector<ServerPacket> packets;
    return packets;
}

std::vector<PacketTypes::Handler>& PacketTypes::Handlers() {
    static std::vector<Handler> handlers;
    return handlers;
}

}  // namespace VeloraGame
