#pragma once
// What a channel helper sees of its channel: its name, its handlers, sending, closing and the socket's buffer sizes.
#include <memory>
#include <string>

namespace framework {

class IPacketHandler;
class Packet;

class INetworkChannel {
public:
    virtual ~INetworkChannel() = default;
    virtual const std::string& Name() const = 0;
    virtual bool Connected() const = 0;
    // The channel keeps the handler for the packets of its id; a second one for an id already handled is refused
    // (false, and the handler goes).
    virtual bool RegisterHandler(std::unique_ptr<IPacketHandler> handler) = 0;
    // Sends a packet taken from the reference pool; the channel gives it back. False when it cannot be sent.
    virtual bool Send(Packet* packet) = 0;
    virtual void Close() = 0;
    virtual int ReceiveBufferSize() const = 0;
    virtual void SetReceiveBufferSize(int bytes) = 0;
    virtual int SendBufferSize() const = 0;
    virtual void SetSendBufferSize(int bytes) = 0;
};

}  // namespace framework
