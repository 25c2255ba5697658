#include "online/Network/HeartBeatPackets.h"

#include "online/Network/Packets.pb.h"

namespace VeloraGame {

namespace {

// A message without fields of its own: whatever well-formed bytes it holds are fields this build does not know,
// kept in the extension as they came.
template <class Message, class Packet>
bool Read(Packet& packet, std::string_view bytes) {
    Message message;
    if (!message.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()))) return false;
    packet.Clear();
    if (!bytes.empty()) *packet.Extension(true) = std::string(bytes);
    return true;
}

// Messages written one after the other read as one: the extension's fields follow the packet's own.
template <class Message>
bool Write(const std::string* extension, std::string& out) {
    Message message;
    if (!message.AppendToString(&out)) return false;
    if (extension) out += *extension;
    return true;
}

}  // namespace

bool CSHeartBeat::ReadMessage(std::string_view bytes) { return Read<velora::packets::CSHeartBeat>(*this, bytes); }
bool CSHeartBeat::WriteMessage(std::string& out) const { return Write<velora::packets::CSHeartBeat>(ExtensionIfAny(), out); }
bool SCHeartBeat::ReadMessage(std::string_view bytes) { return Read<velora::packets::SCHeartBeat>(*this, bytes); }
bool SCHeartBeat::WriteMessage(std::string& out) const { return Write<velora::packets::SCHeartBeat>(ExtensionIfAny(), out); }

}  // namespace VeloraGame
