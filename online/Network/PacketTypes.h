#pragma once
// The packet types a channel helper knows, in registration order (RegisterOnlineTypes adds the game's): the
// server-to-client packets it can read, by id, and the handlers one of each of which goes to every channel.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/Network/IPacketHandler.h"
#include "framework/ReferencePool.h"
#include "online/Network/PacketBase.h"

namespace VeloraGame {

class PacketTypes {
public:
    struct ServerPacket {
        std::string name;
        int id = 0;
        std::function<SCPacketBase*()> acquire;  // from the reference pool
    };
    struct Handler {
        std::string name;
        std::function<std::unique_ptr<framework::IPacketHandler>()> create;
    };

    template <class T>
    static void AddServerPacket(std::string name) {
        static_assert(std::is_base_of_v<SCPacketBase, T>);
        ServerPackets().push_back({std::move(name), T::kId, [] { return framework::ReferencePool::Acquire<T>(); }});
    }
    template <class T>
    static void AddHandler(std::string name) {
        Handlers().push_back({std::move(name), [] { return std::make_unique<T>(); }});
    }

    static std::vector<ServerPacket>& ServerPackets();
    static std::vector<Handler>& Handlers();
};

}  // namespace VeloraGame
