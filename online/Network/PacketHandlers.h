#pragma once
// Packet handlers: one per server-to-client packet id. SCHeartBeatHandler takes the server's heartbeat, which
// needs no answer: receiving it already tells the channel the server is there.
#include "framework/Network/IPacketHandler.h"
#include "online/Network/HeartBeatPackets.h"

namespace VeloraGame {

class PacketHandlerBase : public framework::IPacketHandler {
public:
    int Id() const override = 0;
    void Handle(void* sender, framework::Packet& packet) override = 0;
};

class SCHeartBeatHandler final : public PacketHandlerBase {
public:
    int Id() const override { return SCHeartBeat::kId; }
    void Handle(void*, framework::Packet&) override {}
};

}  // namespace VeloraGame
