#pragma once
// The base of heartbeat helpers: a scene behaviour (created by type name under the heartbeat component's object)
// that owns the heartbeat's schedule.
#include "engine/Component.h"
#include "online/IHeartBeatHelper.h"

namespace VeloraPCC {

class HeartbeatHelperBase : public engine::Component, public IHeartBeatHelper {
public:
    void SetHeartbeatTime(float time) override = 0;
    void StartHeartbeat() override = 0;
    void StopHeartbeat() override = 0;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override = 0;
    void Shutdown() override = 0;
};

}  // namespace VeloraPCC
