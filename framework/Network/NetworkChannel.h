#pragma once
// A network channel: packets in and out through a helper that knows the application's packets
// (INetworkChannelHelper), handlers by packet id, a heartbeat, and its events through the event component.
//
// The channel has no socket of its own: bytes that arrive are handed to Receive, and what is to be sent is taken
// with TakeSent. Nothing in the game opens a channel; this is the packet layer for a socket that a game may add.
//
// Receiving: Receive appends the bytes and reads every whole packet in them, header first (at least
// PacketHeaderLength() bytes), then the packet part of PacketHeaderLength() + header.PacketLength() bytes, and hands
// each packet to the handler of its id. A header or packet the helper refuses is an error (NetworkErrorEventArgs):
// what was received is dropped and nothing more is read until the channel is connected again. Nothing beyond one
// header and the packet part it announces is ever waited for, so a helper that bounds PacketLength bounds memory.
//
// Heartbeat: while connected, every heartBeatInterval seconds of Update the helper sends a heartbeat; when nothing
// has arrived since the previous one, NetworkMissHeartBeatEventArgs carries the count of misses in a row.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "framework/Network/INetworkChannel.h"
#include "framework/Network/INetworkChannelHelper.h"
#include "framework/Network/NetworkEvents.h"

namespace framework {

class EventComponent;
class GameEventArgs;

class NetworkChannel final : public INetworkChannel {
public:
    static constexpr float kDefaultHeartBeatInterval = 30.f;
    static constexpr int kDefaultBufferSize = 8192;

    // Initializes the helper with this channel; events go to events (none: they are dropped).
    NetworkChannel(std::string name, INetworkChannelHelper& helper, EventComponent* events);
    // Shuts the helper down.
    ~NetworkChannel() override;
    NetworkChannel(const NetworkChannel&) = delete;
    NetworkChannel& operator=(const NetworkChannel&) = delete;

    float heartBeatInterval = kDefaultHeartBeatInterval;

    const std::string& Name() const override { return m_name; }
    bool Connected() const override { return m_connected; }
    bool RegisterHandler(std::unique_ptr<IPacketHandler> handler) override;
    bool Send(Packet* packet) override;
    void Close() override;
    int ReceiveBufferSize() const override { return m_receiveBufferSize; }
    void SetReceiveBufferSize(int bytes) override { m_receiveBufferSize = bytes; }
    int SendBufferSize() const override { return m_sendBufferSize; }
    void SetSendBufferSize(int bytes) override { m_sendBufferSize = bytes; }

    // The helper prepares the connection; then the channel is connected (NetworkConnectedEventArgs).
    void Connect();
    // Bytes that arrived; every whole packet in them is handled at once.
    void Receive(std::string_view bytes);
    // The bytes written since the last call.
    std::string TakeSent();
    // Heartbeats; called once a frame with the frame's time.
    void Update(float elapseSeconds);

    int HandledPacketCount() const { return m_handled; }
    int SentPacketCount() const { return m_sentPackets; }
    int MissHeartBeatCount() const { return m_missCount; }
    // Bytes received and not read yet.
    std::size_t PendingBytes() const { return m_received.size(); }

private:
    void Fail(NetworkErrorCode code, std::string message);
    void Dispatch(Packet* packet);
    void ReleasePendingHeader();
    void FireEvent(GameEventArgs* e);

    std::string m_name;
    INetworkChannelHelper& m_helper;
    EventComponent* m_events;
    std::map<int, std::unique_ptr<IPacketHandler>> m_handlers;
    bool m_connected = false;
    bool m_failed = false;
    std::string m_received;
    std::string m_sent;
    IPacketHeader* m_pendingHeader = nullptr;
    int m_receiveBufferSize = kDefaultBufferSize;
    int m_sendBufferSize = kDefaultBufferSize;
    float m_heartBeatElapsed = 0.f;
    bool m_heartBeatAnswered = true;
    int m_missCount = 0;
    int m_handled = 0;
    int m_sentPackets = 0;
};

}  // namespace framework
