#pragma once
// The game's channel helper: its packets on the wire, and what its channel does about its own events.
//
// Framing, both ways: a fixed 32-bit little-endian length and that many bytes of header message (PacketHeader of
// Packets.proto: the packet's id and its length), then a fixed 32-bit length and that many bytes of the packet's
// message. PacketHeaderLength() is the 4 bytes of a length. Reading refuses a header message longer than 64 bytes,
// a header that announces a negative length or more than the 65,536-byte buffer, a packet whose own length differs
// from its header's, and bytes that are not the message they should be; so nothing unbounded is ever read. A
// packet is read only for a valid server-to-client header whose id has a registered type (PacketTypes).
//
// Writing uses an 8,192-byte buffer: a packet whose frame does not fit is not written.
//
// Initialize registers every server-to-client packet type by id (a later type with an id taken is skipped) and one
// of every handler with the channel, and subscribes to the network events: the channel is closed on its error, and
// on its second missed heartbeat in a row.
#include <map>
#include <string>

#include "framework/GameEventArgs.h"
#include "framework/Network/INetworkChannelHelper.h"
#include "online/Network/PacketTypes.h"

namespace VeloraGame {

class NetworkChannelHelper final : public framework::INetworkChannelHelper {
public:
    static constexpr int kPacketHeaderLength = 4;
    static constexpr int kBufferSize = 65536;
    static constexpr int kWriteBufferSize = 8192;
    static constexpr int kMaxHeaderMessageBytes = 64;

    ~NetworkChannelHelper() override;

    int PacketHeaderLength() const override { return kPacketHeaderLength; }
    void Initialize(framework::INetworkChannel& channel) override;
    void Shutdown() override;
    // The socket's receive and send buffers: 65,536 bytes each.
    void PrepareForConnecting() override;
    // A CSHeartBeat from the reference pool, sent on the channel. True.
    bool SendHeartBeat() override;
    bool Serialize(framework::Packet& packet, std::string& destination) override;
    framework::IPacketHeader* DeserializePacketHeader(framework::ByteReader& source,
                                                      framework::DeserializeError& error) override;
    framework::Packet* DeserializePacket(framework::IPacketHeader* header, framework::ByteReader& source,
                                         framework::DeserializeError& error) override;

    framework::INetworkChannel* Channel() const { return m_channel; }
    // The registered server-to-client packet types by id.
    const std::map<int, PacketTypes::ServerPacket>& ServerPacketTypes() const { return m_serverPackets; }

private:
    void Subscribe(bool on);
    void OnNetworkConnected(void* sender, const framework::GameEventArgs& e);
    void OnNetworkClosed(void* sender, const framework::GameEventArgs& e);
    void OnNetworkMissHeartBeat(void* sender, const framework::GameEventArgs& e);
    void OnNetworkError(void* sender, const framework::GameEventArgs& e);
    void OnNetworkCustomError(void* sender, const framework::GameEventArgs& e);

    framework::INetworkChannel* m_channel = nullptr;
    std::map<int, PacketTypes::ServerPacket> m_serverPackets;
    std::string m_writeBuffer;
    bool m_subscribed = false;
};

}  // namespace VeloraGame
