#pragma once
// Packet headers: the id of the packet that follows and its length. A header is valid when its direction is
// defined, its id is 1 or more and its length 0 or more; clearing sets both numbers to 0. CSPacketHeader and
// SCPacketHeader fix the direction.
#include "framework/Network/IPacketHeader.h"
#include "online/Network/PacketType.h"

namespace VeloraGame {

class PacketHeaderBase : public framework::IPacketHeader {
public:
    virtual PacketType GetPacketType() const = 0;

    int Id() const { return m_id; }
    void SetId(int id) { m_id = id; }
    int PacketLength() const override { return m_packetLength; }
    void SetPacketLength(int length) { m_packetLength = length; }

    bool IsValid() const { return GetPacketType() != PacketType::Undefined && m_id >= 1 && m_packetLength >= 0; }
    void Clear() override {
        m_id = 0;
        m_packetLength = 0;
    }

private:
    int m_id = 0;
    int m_packetLength = 0;
};

class CSPacketHeader final : public PacketHeaderBase {
public:
    PacketType GetPacketType() const override { return PacketType::ClientToServer; }
};

class SCPacketHeader final : public PacketHeaderBase {
public:
    PacketType GetPacketType() const override { return PacketType::ServerToClient; }
};

}  // namespace VeloraGame
