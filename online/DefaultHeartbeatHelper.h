#pragma once
// The heartbeat's default helper: the schedule, on the engine's repeating calls of game time. A start sends the
// first beat on the next pass of the main loop and then one every _cdTime seconds (GameEntry::Heartbeat()->
// SendHeartbeat()); a second start without a stop adds a second schedule. Start and stop act only while the remote
// switch is on, and each writes whether it is ("B，心跳有效." or "A，心跳失效.").
//
// An interval of 0 or less (a BuildInfo without HeartbeatCdTime) would beat every frame and flood the server: it is
// refused with a warning and the interval stays as it was (20 seconds unless set).
#include "online/HeartbeatHelperBase.h"

namespace VeloraGame {

class DefaultHeartbeatHelper : public VeloraPCC::HeartbeatHelperBase {
public:
    static constexpr float kDefaultCdTime = 20.f;

    // Does not change a schedule that runs already.
    void SetHeartbeatTime(float time) override;
    void StartHeartbeat() override;
    void StopHeartbeat() override;
    // Nothing.
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;
    // Cancels every schedule, whatever the switch says.
    void Shutdown() override;

    // The switch's value, with its log line.
    bool AllowHeartbeat();
    // One beat.
    void ExecuteLogic();
    // Writes "网络弹窗状态: True" or "... False".
    void OnNetworkShowing(bool showing);

    float CdTime() const { return _cdTime; }

private:
    float _cdTime = kDefaultCdTime;
};

}  // namespace VeloraGame
