#pragma once
// The heartbeat's plain manager: every operation forwards to the helper and does nothing without one (or once the
// helper's object is gone). Nothing in the game drives Update or Shutdown.
#include "engine/Object.h"
#include "online/IHeartbeatManager.h"

namespace VeloraPCC {

class HeartbeatManager final : public IHeartbeatManager {
public:
    // A missing helper is ignored; otherwise it replaces the current one.
    void SetHeartbeatHelper(IHeartBeatHelper* helper) override;
    void SetHeartbeatTime(float time) override;
    void StartHeartbeat() override;
    void StopHeartbeat() override;
    // The helper's OnUpdate.
    void Update(float elapseSeconds, float realElapseSeconds);
    // The helper's Shutdown; then the helper is forgotten.
    void Shutdown();

    IHeartBeatHelper* Helper() const;

private:
    IHeartBeatHelper* _helper = nullptr;
    engine::Ref<engine::Object> _helperObject;
    bool _helperIsObject = false;
};

}  // namespace VeloraPCC
