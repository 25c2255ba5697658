#pragma once
// The part of a network channel that knows the application's packets: how a packet is written, how a header and
// the packet after it are read, and what the channel does about its own events.
//
// Reading is in two steps. DeserializePacketHeader reads a header from the start of what has been received; a
// refused header (bad data, a length out of bounds) is an error of the channel, and too few bytes yet only means
// waiting for more. The channel then waits for PacketHeaderLength() + header.PacketLength() more bytes, the packet
// part, and hands exactly those to DeserializePacket, which gives the header back to the reference pool whatever
// it answers.
#include <string>

namespace framework {

class ByteReader;
class INetworkChannel;
class IPacketHeader;
class Packet;

// Why nothing was read: incomplete (more bytes may still come) or refused, with what was wrong.
struct DeserializeError {
    bool incomplete = false;
    std::string message;
};

class INetworkChannelHelper {
public:
    virtual ~INetworkChannelHelper() = default;
    // Bytes that must have arrived before a header can be read.
    virtual int PacketHeaderLength() const = 0;
    virtual void Initialize(INetworkChannel& channel) = 0;
    virtual void Shutdown() = 0;
    virtual void PrepareForConnecting() = 0;
    // Sends one heartbeat packet; false when it cannot.
    virtual bool SendHeartBeat() = 0;
    // Appends the packet, framed, to destination; false (nothing appended) when it cannot be written.
    virtual bool Serialize(Packet& packet, std::string& destination) = 0;
    // A header from the reference pool, or nothing with why.
    virtual IPacketHeader* DeserializePacketHeader(ByteReader& source, DeserializeError& error) = 0;
    // A packet from the reference pool, or nothing with why. Releases the header either way.
    virtual Packet* DeserializePacket(IPacketHeader* header, ByteReader& source, DeserializeError& error) = 0;
};

}  // namespace framework
