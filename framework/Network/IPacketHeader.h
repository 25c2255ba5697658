#pragma once
// What a channel needs of a packet header: how many bytes of packet follow it. Headers come from the reference
// pool and go back to it.
#include "framework/ReferencePool.h"

namespace framework {

class IPacketHeader : public IReference {
public:
    virtual int PacketLength() const = 0;
};

}  // namespace framework
