/*
 * Forwards the switch's calls to one exchangeable helper that it does not own. Calls go through
 * Helper(), so with no usable helper both SwitchEnable and Init return false.
 */
#include "online/SwitchManager.h"

namespace VeloraPCC {

ISwitchHelper* SwitchManager::Helper() const {
    // A helper that is an engine object may be destroyed elsewhere; the tracked reference is
    // tested first, so the raw pointer is not used afterwards.
    if (_helperIsObject && !_helperObject) return nullptr;
    return _switchHelper;
}

bool SwitchManager::SwitchEnable() const {
    ISwitchHelper* helper = Helper();
    return helper && helper->SwitchEnable();
}

void SwitchManager::SetSwitchHelper(ISwitchHelper* switchHelper) {
    // Null is ignored and keeps the current helper; Shutdown is what clears it.
    if (!switchHelper) return;
    _switchHelper = switchHelper;
    auto* object = dynamic_cast<engine::Object*>(switchHelper);
    _helperIsObject = object != nullptr;
    _helperObject = object;
}

bool SwitchManager::Init(const MiniGameInfo& userData) {
    ISwitchHelper* helper = Helper();
    return helper && helper->Init(userData);
}

void SwitchManager::Update(float, float) {}

void SwitchManager::Shutdown() {
    _switchHelper = nullptr;
    _helperObject = nullptr;
    _helperIsObject = false;
}

}  // namespace VeloraPCC
