#pragma once
// The base of the game's packets: a framework packet with its direction and its Protocol Buffers message. The
// message's fields are the packet's own; fields a newer peer sends that this build does not know are kept in the
// packet's extension (made on demand) and written back out with it.
#include <memory>
#include <string>
#include <string_view>

#include "framework/Network/Packet.h"
#include "online/Network/PacketType.h"

namespace VeloraGame {

class PacketBase : public framework::Packet {
public:
    virtual PacketType GetPacketType() const = 0;

    // The unknown fields of the message last read; created when asked with create.
    std::string* Extension(bool create = false);
    // Drops the extension; packets clear it with their own fields.
    void Clear() override { m_extension.reset(); }

    // The packet's message as Protocol Buffers bytes; false when these bytes are not the packet's message.
    virtual bool ReadMessage(std::string_view bytes) = 0;
    virtual bool WriteMessage(std::string& out) const = 0;

protected:
    const std::string* ExtensionIfAny() const { return m_extension.get(); }

private:
    std::unique_ptr<std::string> m_extension;
};

class CSPacketBase : public PacketBase {
public:
    PacketType GetPacketType() const override { return PacketType::ClientToServer; }
};

class SCPacketBase : public PacketBase {
public:
    PacketType GetPacketType() const override { return PacketType::ServerToClient; }
};

}  // namespace VeloraGame
