/*
 * Forwards heartbeat calls to the current helper, which each operation looks up anew through
 * Helper(), so a helper destroyed between two calls is noticed.
 */
#include "online/HeartbeatManager.h"

namespace VeloraPCC {

IHeartBeatHelper* HeartbeatManager::Helper() const {
    // Tests the tracked reference before handing out the raw pointer, which doesn't change when
    // the object is destroyed.
    if (_helperIsObject && !_helperObject) return nullptr;
    return _helper;
}

void HeartbeatManager::SetHeartbeatHelper(IHeartBeatHelper* helper) {
    if (!helper) return;
    _helper = helper;
    // A helper that isn't an engine object can't be tracked, so it must stay alive until it is
    // replaced or Shutdown has run.
    auto* object = dynamic_cast<engine::Object*>(helper);
    _helperIsObject = object != nullptr;
    _helperObject = object;
}

void HeartbeatManager::SetHeartbeatTime(float time) {
    if (IHeartBeatHelper* helper = Helper()) helper->SetHeartbeatTime(time);
}

void HeartbeatManager::StartHeartbeat() {
    if (IHeartBeatHelper* helper = Helper()) helper->StartHeartbeat();
}

void HeartbeatManager::StopHeartbeat() {
    if (IHeartBeatHelper* helper = Helper()) helper->StopHeartbeat();
}

void HeartbeatManager::Update(float elapseSeconds, float realElapseSeconds) {
    if (IHeartBeatHelper* helper = Helper()) helper->OnUpdate(elapseSeconds, realElapseSeconds);
}

void HeartbeatManager::Shutdown() {
    if (IHeartBeatHelper* helper = Helper()) helper->Shutdown();
    _helper = nullptr;
    _helperObject = nullptr;
    _helperIsObject = false;
}

}  // namespace VeloraPCC
