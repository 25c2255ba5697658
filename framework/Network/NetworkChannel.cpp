/*
 * Turns a stream of received bytes into packets for handlers, and packets to send into bytes for
 * the caller to collect. Receive cuts m_received into header and packet part through the helper,
 * and Dispatch passes each packet on and resets the heartbeat state that Update checks. Errors
 * from sending and receiving meet in Fail, which stops reading until the next Connect. Packets,
 * headers and events are pooled objects, so each path has to release them or hand them on exactly
 * once.
 */
#include "framework/Network/NetworkChannel.h"

#include <algorithm>
#include <utility>

#include "engine/Log.h"
#include "framework/EventComponent.h"
#include "framework/Network/ByteReader.h"
#include "framework/Network/IPacketHandler.h"
#include "framework/Network/IPacketHeader.h"
#include "framework/Network/Packet.h"

namespace framework {

NetworkChannel::NetworkChannel(std::string name, INetworkChannelHelper& helper, EventComponent* events)
    : m_name(std::move(name)), m_helper(helper), m_events(events) {
    // Called in the body, when every member is initialized, so the helper can already register
    // handlers. The helper is held by reference and must outlive the channel, whose destructor
    // calls it again.
    m_helper.Initialize(*this);
}

NetworkChannel::~NetworkChannel() {
    m_helper.Shutdown();
    ReleasePendingHeader();
}

bool NetworkChannel::RegisterHandler(std::unique_ptr<IPacketHandler> handler) {
    if (!handler) return false;
    // Read before the handler is moved into the map, where the pointer here would be empty.
    const int id = handler->Id();
    if (m_handlers.contains(id)) {
        engine::Log::Warning("Network channel '{0}': packet id {1} has a handler already; the second is not used", m_name, id);
        return false;
    }
    m_handlers.emplace(id, std::move(handler));
    return true;
}

void NetworkChannel::Connect() {
    m_helper.PrepareForConnecting();
    m_connected = true;
    m_failed = false;
    m_received.clear();
    ReleasePendingHeader();
    m_heartBeatElapsed = 0.f;
    // Counts as answered, so the first interval after connecting cannot be a miss.
    m_heartBeatAnswered = true;
    m_missCount = 0;
    auto* e = ReferencePool::Acquire<NetworkConnectedEventArgs>();
    e->Fill(this);
    FireEvent(e);
}

void NetworkChannel::Close() {
    // A second Close does nothing, so one connection gives at most one closed event.
    if (!m_connected) return;
    m_connected = false;
    m_received.clear();
    ReleasePendingHeader();
    auto* e = ReferencePool::Acquire<NetworkClosedEventArgs>();
    e->Fill(this);
    FireEvent(e);
}

bool NetworkChannel::Send(Packet* packet) {
    if (!packet) return false;
    bool written = false;
    if (m_connected) {
        written = m_helper.Serialize(*packet, m_sent);
        if (written) ++m_sentPackets;
    }
    // Taken before the release, since the packet belongs to the pool afterwards and may be reused.
    // The packet is released on a closed channel too, so the caller must not touch it after Send.
    const int id = packet->Id();
    ReferencePool::Release(packet);
    if (!m_connected) return false;
    if (!written) Fail(NetworkErrorCode::SerializeError, "packet " + std::to_string(id) + " could not be written");
    return written;
}

std::string NetworkChannel::TakeSent() { return std::exchange(m_sent, {}); }

void NetworkChannel::Receive(std::string_view bytes) {
    if (!m_connected || m_failed) return;
    m_received.append(bytes);
    // A negative length would turn into a huge size_t and the channel would wait for bytes without
    // end.
    const std::size_t headerLength = static_cast<std::size_t>(std::max(0, m_helper.PacketHeaderLength()));
    // Tested again for each packet, because a handler run by Dispatch may close the channel or
    // cause an error.
    while (m_connected && !m_failed) {
        if (!m_pendingHeader) {
            if (m_received.size() < headerLength) return;
            ByteReader reader(m_received);
            DeserializeError error;
            IPacketHeader* header = m_helper.DeserializePacketHeader(reader, error);
            if (!header) {
                if (!error.incomplete) Fail(NetworkErrorCode::DeserializePacketHeaderError, error.message);
                return;
            }
            m_pendingHeader = header;
            // Removes just what the helper consumed; the pending header is kept across calls while
            // its packet part is still arriving.
            m_received.erase(0, reader.Position());
        }
        // With a header length of 4 and a PacketLength of 10, 14 more bytes must be present after
        // the header has been removed.
        const std::size_t need = headerLength + static_cast<std::size_t>(std::max(0, m_pendingHeader->PacketLength()));
        if (m_received.size() < need) return;
        ByteReader reader(std::string_view(m_received).substr(0, need));
        DeserializeError error;
        // The helper releases the header whatever happens, so the member is emptied first;
        // otherwise ReleasePendingHeader would release it a second time.
        Packet* packet = m_helper.DeserializePacket(std::exchange(m_pendingHeader, nullptr), reader, error);
        // Drops the whole part even if the helper read less of it, so the next header starts at
        // the right byte.
        m_received.erase(0, need);
        if (!packet) {
            Fail(NetworkErrorCode::DeserializePacketError, error.message);
            return;
        }
        Dispatch(packet);
    }
}

void NetworkChannel::Dispatch(Packet* packet) {
    // Any whole packet counts as an answer, even one without a handler; loose bytes do not.
    m_heartBeatAnswered = true;
    m_missCount = 0;
    ++m_handled;
    const auto it = m_handlers.find(packet->Id());
    if (it != m_handlers.end()) {
        it->second->Handle(this, *packet);
    } else {
        engine::Log::Warning("Network channel '{0}': no handler for packet id {1}; it is dropped", m_name, packet->Id());
    }
    ReferencePool::Release(packet);
}

void NetworkChannel::Update(float elapseSeconds) {
    // Written as a negated comparison so that a NaN interval turns heartbeats off, as zero and
    // negative ones do.
    if (!m_connected || !(heartBeatInterval > 0.f)) return;
    m_heartBeatElapsed += elapseSeconds;
    if (m_heartBeatElapsed < heartBeatInterval) return;
    // Starts again from 0, so one long frame sends a single heartbeat. With an interval of 30 and
    // no packets, the first goes out at about 30 seconds, miss 1 is reported at 60 and miss 2 at
    // 90.
    m_heartBeatElapsed = 0.f;
    if (!m_heartBeatAnswered) {
        ++m_missCount;
        auto* e = ReferencePool::Acquire<NetworkMissHeartBeatEventArgs>();
        e->Fill(this, m_missCount);
        FireEvent(e);
    }
    m_heartBeatAnswered = false;
    m_helper.SendHeartBeat();
}

void NetworkChannel::Fail(NetworkErrorCode code, std::string message) {
    // m_connected stays true: the channel still counts as connected, but Receive ignores further
    // bytes.
    m_failed = true;
    m_received.clear();
    ReleasePendingHeader();
    engine::Log::Warning("Network channel '{0}': {1}: {2}", m_name, NetworkErrorCodeName(code), message);
    auto* e = ReferencePool::Acquire<NetworkErrorEventArgs>();
    e->Fill(this, code, std::move(message));
    FireEvent(e);
}

void NetworkChannel::ReleasePendingHeader() {
    if (m_pendingHeader) ReferencePool::Release(std::exchange(m_pendingHeader, nullptr));
}

void NetworkChannel::FireEvent(GameEventArgs* e) {
    if (m_events) {
        m_events->Fire(static_cast<INetworkChannel*>(this), e);
    } else {
        // Without an event component nobody else takes the event, so it goes back to the pool
        // here.
        ReferencePool::Release(e);
    }
}

}  // namespace framework
