#pragma once
// What a heartbeat helper offers: the interval, the schedule's start and stop, a per-frame hook and its end.
namespace VeloraPCC {

class IHeartBeatHelper {
public:
    virtual ~IHeartBeatHelper() = default;
    virtual void SetHeartbeatTime(float time) = 0;
    virtual void StartHeartbeat() = 0;
    virtual void StopHeartbeat() = 0;
    virtual void OnUpdate(float elapseSeconds, float realElapseSeconds) = 0;
    virtual void Shutdown() = 0;
};

}  // namespace VeloraPCC
