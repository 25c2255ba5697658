#include "online/DefaultHeartbeatHelper.h"

#include <cmath>

#include "engine/Log.h"
#include "frame/GameEntry.h"
#include "online/HeartbeatComponent.h"
#include "online/SwitchComponent.h"

namespace VeloraGame {

namespace {
constexpr const char* kBeat = "ExecuteLogic";
}

void DefaultHeartbeatHelper::SetHeartbeatTime(float time) {
    if (!(time > 0.f) || !std::isfinite(time)) {
        engine::Log::Warning("Heartbeat: an interval of {0} s would beat every frame; it stays {1} s", time, _cdTime);
        return;
    }
    _cdTime = time;
}

void DefaultHeartbeatHelper::StartHeartbeat() {
    if (AllowHeartbeat()) CallRepeating(kBeat, 0.f, _cdTime);
}

void DefaultHeartbeatHelper::StopHeartbeat() {
    if (AllowHeartbeat()) CancelCalls(kBeat);
}

void DefaultHeartbeatHelper::OnUpdate(float, float) {}

void DefaultHeartbeatHelper::Shutdown() { CancelCalls(kBeat); }

bool DefaultHeartbeatHelper::AllowHeartbeat() {
    SwitchComponent* switchComponent = GameEntry::Switch();
    if (switchComponent && switchComponent->SwitchEnable()) {
        engine::Log::Info("B，心跳有效.");
        return true;
    }
    engine::Log::Info("A，心跳失效.");
    return false;
}

void DefaultHeartbeatHelper::ExecuteLogic() {
    if (HeartbeatComponent* heartbeat = GameEntry::Heartbeat()) heartbeat->SendHeartbeat();
}

void DefaultHeartbeatHelper::OnNetworkShowing(bool showing) {
    engine::Log::Info("网络弹窗状态: {0}", showing ? "True" : "False");
}

}  // namespace VeloraGame
