#pragma once
// The heartbeat's manager: it holds one exchangeable helper and forwards to it.
#include "online/IHeartBeatHelper.h"

namespace VeloraPCC {

class IHeartbeatManager {
public:
    virtual ~IHeartbeatManager() = default;
    virtual void SetHeartbeatHelper(IHeartBeatHelper* helper) = 0;
    virtual void SetHeartbeatTime(float time) = 0;
    virtual void StartHeartbeat() = 0;
    virtual void StopHeartbeat() = 0;
};

}  // namespace VeloraPCC
