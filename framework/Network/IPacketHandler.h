#pragma once
// Handles the packets of one id that a channel receives.
namespace framework {

class Packet;

class IPacketHandler {
public:
    virtual ~IPacketHandler() = default;
    virtual int Id() const = 0;
    // sender is the channel the packet came on.
    virtual void Handle(void* sender, Packet& packet) = 0;
};

}  // namespace framework
