/*
 * Frames packets for one network channel and reacts to that channel's events. A frame is a
 * four-byte header length, the header message, a four-byte body length and the body, and writing
 * and reading follow the same layout. Initialize fills the table of packet types that
 * DeserializePacket searches, so it has to run before packets are read. Reading goes in two steps:
 * DeserializePacketHeader produces a pooled header, and DeserializePacket uses it up together with
 * the body. The event handlers act only while m_channel is set, and m_subscribed keeps subscribing
 * and unsubscribing paired.
 */
#include "online/Network/NetworkChannelHelper.h"

#include <utility>

#include <fmt/format.h>

#include "online/Network/Packets.pb.h"
#include "engine/Log.h"
#include "frame/GameEntry.h"
#include "framework/EventComponent.h"
#include "framework/Network/ByteReader.h"
#include "framework/Network/INetworkChannel.h"
#include "framework/Network/NetworkEvents.h"
#include "framework/ReferencePool.h"
#include "online/Network/HeartBeatPackets.h"
#include "online/Network/PacketHeaders.h"

namespace VeloraGame {

namespace {

using framework::EventHandler;

// Writes the lowest byte first whatever the machine's own byte order: 300 (0x12C) becomes 2C 01 00
// 00.
void AppendFixed32(std::string& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
}

// The unit of the event handlers' subscriptions: the five network events in one list.
struct Subscription {
    int id;
    void (NetworkChannelHelper::*handler)(void*, const framework::GameEventArgs&);
};

}  // namespace

// Covers a helper destroyed without Shutdown, whose handlers would otherwise stay bound to a dead
// object; after Shutdown this does nothing.
NetworkChannelHelper::~NetworkChannelHelper() { Subscribe(false); }

void NetworkChannelHelper::Initialize(framework::INetworkChannel& channel) {
    m_channel = &channel;
    // Cleared first so that a repeated Initialize doesn't report its own earlier entries as
    // duplicates.
    m_serverPackets.clear();
    for (const PacketTypes::ServerPacket& type : PacketTypes::ServerPackets()) {
        // The first type listed for an id keeps it; a later one is logged and left out.
        if (m_serverPackets.contains(type.id)) {
            engine::Log::Warning("NetworkChannelHelper: packet id {0} of {1} is taken by {2}; {1} is skipped", type.id,
                                 type.name, m_serverPackets.at(type.id).name);
            continue;
        }
        m_serverPackets.emplace(type.id, type);
    }
    for (const PacketTypes::Handler& handler : PacketTypes::Handlers()) channel.RegisterHandler(handler.create());
    Subscribe(true);
}

// Unsubscribes before dropping the channel, which the helper only points to and doesn't delete.
void NetworkChannelHelper::Shutdown() {
    Subscribe(false);
    m_channel = nullptr;
}

void NetworkChannelHelper::Subscribe(bool on) {
    // Makes repeated calls harmless: a second Subscribe(true) would otherwise bind every handler
    // twice.
    if (on == m_subscribed) return;
    framework::EventComponent* events = GameEntry::Event();
    if (!events) {
        // Without an event component nothing is bound, and the false flag lets a later
        // Subscribe(true) try again.
        m_subscribed = false;
        return;
    }
    const Subscription subscriptions[] = {
        {framework::NetworkConnectedEventArgs::EventId, &NetworkChannelHelper::OnNetworkConnected},
        {framework::NetworkClosedEventArgs::EventId, &NetworkChannelHelper::OnNetworkClosed},
        {framework::NetworkMissHeartBeatEventArgs::EventId, &NetworkChannelHelper::OnNetworkMissHeartBeat},
        {framework::NetworkErrorEventArgs::EventId, &NetworkChannelHelper::OnNetworkError},
        {framework::NetworkCustomErrorEventArgs::EventId, &NetworkChannelHelper::OnNetworkCustomError},
    };
    for (const Subscription& s : subscriptions) {
        if (on) events->Subscribe(s.id, EventHandler::Bind(this, s.handler));
        else events->Unsubscribe(s.id, EventHandler::Bind(this, s.handler));
    }
    m_subscribed = on;
}

void NetworkChannelHelper::PrepareForConnecting() {
    if (!m_channel) return;
    m_channel->SetReceiveBufferSize(kBufferSize);
    m_channel->SetSendBufferSize(kBufferSize);
}

bool NetworkChannelHelper::SendHeartBeat() {
    // The packet is taken from the pool and handed to the channel. Without a channel nothing is
    // acquired, and the result is true all the same.
    if (m_channel) m_channel->Send(framework::ReferencePool::Acquire<CSHeartBeat>());
    return true;
}

// Appends one whole frame to destination, or leaves it untouched and returns false.
bool NetworkChannelHelper::Serialize(framework::Packet& packet, std::string& destination) {
    auto* ours = dynamic_cast<PacketBase*>(&packet);
    if (!ours) {
        engine::Log::Warning("NetworkChannelHelper: packet {0} is not one of the game's and cannot be written", packet.Id());
        return false;
    }
    std::string body;
    // The body is written first because the header has to carry its length.
    if (!ours->WriteMessage(body)) return false;
    velora::packets::PacketHeader header;
    header.set_id(packet.Id());
    header.set_packet_length(static_cast<std::int32_t>(body.size()));
    const std::string headerBytes = header.SerializeAsString();
    // The two 4s are the length prefixes: a 5-byte header and a 100-byte body make a frame of 4 +
    // 5 + 4 + 100 = 113 bytes.
    const std::size_t frame = 4 + headerBytes.size() + 4 + body.size();
    if (frame > static_cast<std::size_t>(kWriteBufferSize)) {
        engine::Log::Warning("NetworkChannelHelper: packet {0} takes {1} bytes, more than the {2}-byte write buffer; not sent",
                             packet.Id(), frame, kWriteBufferSize);
        return false;
    }
    m_writeBuffer.clear();
    // The size check above guarantees that the frame fits this capacity, so the appends below
    // don't reallocate.
    m_writeBuffer.reserve(kWriteBufferSize);
    AppendFixed32(m_writeBuffer, static_cast<std::uint32_t>(headerBytes.size()));
    m_writeBuffer += headerBytes;
    AppendFixed32(m_writeBuffer, static_cast<std::uint32_t>(body.size()));
    m_writeBuffer += body;
    destination += m_writeBuffer;
    return true;
}

// On failure it returns null and fills error, whose first value is true when bytes are still
// missing and false when the data itself is wrong. On success the caller receives a pooled header,
// which DeserializePacket releases.
framework::IPacketHeader* NetworkChannelHelper::DeserializePacketHeader(framework::ByteReader& source,
                                                                        framework::DeserializeError& error) {
    const auto size = source.ReadFixed32();
    if (!size) {
        error = {true, "the header's length is not all here yet"};
        return nullptr;
    }
    // Checked before reading, so an absurd length is rejected at once and not treated as a header
    // that is still arriving.
    if (*size > static_cast<std::uint32_t>(kMaxHeaderMessageBytes)) {
        error = {false, fmt::format("a header of {0} bytes; at most {1}", *size, kMaxHeaderMessageBytes)};
        return nullptr;
    }
    const auto bytes = source.Read(*size);
    if (!bytes) {
        error = {true, fmt::format("the header is cut short: {0} bytes announced, {1} here", *size, source.Remaining())};
        return nullptr;
    }
    velora::packets::PacketHeader message;
    if (!message.ParseFromArray(bytes->data(), static_cast<int>(bytes->size()))) {
        error = {false, "the header is not a packet header message"};
        return nullptr;
    }
    // The length is signed in the message, so negative values are ruled out here. Zero is allowed,
    // as a packet without fields, such as a heartbeat, can have an empty body.
    if (message.packet_length() < 0 || message.packet_length() > kBufferSize) {
        error = {false, fmt::format("packet {0} announces a length of {1} bytes; it must be 0 to {2}", message.id(),
                                    message.packet_length(), kBufferSize)};
        return nullptr;
    }
    auto* header = framework::ReferencePool::Acquire<SCPacketHeader>();
    header->SetId(message.id());
    header->SetPacketLength(message.packet_length());
    return header;
}

// Goes through the checks in order and stops at the first that fails, leaving packet null and
// error filled. As in the header step, the first error value is true only where the data is cut
// short.
framework::Packet* NetworkChannelHelper::DeserializePacket(framework::IPacketHeader* header, framework::ByteReader& source,
                                                           framework::DeserializeError& error) {
    framework::Packet* packet = nullptr;
    auto* scHeader = dynamic_cast<SCPacketHeader*>(header);
    // A header of another kind gives the end iterator, so type is dereferenced only in branches
    // reached after both the cast and the lookup have succeeded.
    const auto type = scHeader ? m_serverPackets.find(scHeader->Id()) : m_serverPackets.end();
    if (!scHeader) {
        error = {false, "not a server-to-client header"};
    } else if (!scHeader->IsValid()) {
        error = {false, fmt::format("an invalid header (id {0}, length {1})", scHeader->Id(), scHeader->PacketLength())};
    } else if (type == m_serverPackets.end()) {
        error = {false, fmt::format("no packet type has id {0}", scHeader->Id())};
    } else if (const auto length = source.ReadFixed32(); !length) {
        error = {true, fmt::format("packet {0} is cut short before its length", scHeader->Id())};
    } else if (*length != static_cast<std::uint32_t>(scHeader->PacketLength())) {
        // The length stands both in the header and before the body, and the two must agree: 12 in
        // the header and 10 here is an error, not a short read.
        error = {false, fmt::format("packet {0} is {1} bytes long, its header says {2}", scHeader->Id(), *length,
                                    scHeader->PacketLength())};
    } else if (const auto bytes = source.Read(*length); !bytes) {
        error = {true, fmt::format("packet {0} is cut short: {1} bytes announced, {2} here", scHeader->Id(), *length,
                                   source.Remaining())};
    } else {
        SCPacketBase* read = type->second.acquire();
        if (read->ReadMessage(*bytes)) {
            packet = read;
        } else {
            // A packet that couldn't be parsed goes back to the pool here, because the caller only
            // sees null.
            framework::ReferencePool::Release(read);
            error = {false, fmt::format("packet {0} is not a {1} message", scHeader->Id(), type->second.name)};
        }
    }
    // The header is released on success and on every failure, so the caller must not use or
    // release it afterwards. It comes last because the error texts above still read from it.
    if (header) framework::ReferencePool::Release(header);
    return packet;
}

void NetworkChannelHelper::OnNetworkConnected(void*, const framework::GameEventArgs&) {}

void NetworkChannelHelper::OnNetworkClosed(void*, const framework::GameEventArgs&) {}

void NetworkChannelHelper::OnNetworkMissHeartBeat(void*, const framework::GameEventArgs& e) {
    const auto& missed = static_cast<const framework::NetworkMissHeartBeatEventArgs&>(e);
    // The event is shared by all channels, so others are filtered out. A miss count of 1 is
    // tolerated; from 2 on the channel is closed.
    if (!m_channel || missed.Channel() != m_channel || missed.MissCount() < 2) return;
    m_channel->Close();
}

void NetworkChannelHelper::OnNetworkError(void*, const framework::GameEventArgs& e) {
    const auto& failed = static_cast<const framework::NetworkErrorEventArgs&>(e);
    // An error on another channel must not close this one.
    if (!m_channel || failed.Channel() != m_channel) return;
    m_channel->Close();
}

void NetworkChannelHelper::OnNetworkCustomError(void*, const framework::GameEventArgs&) {}

}  // namespace VeloraGame
