#pragma once
// The remote switch's plain manager: forwards to its helper, and answers false while it has none (or the helper's
// object is gone). Nothing in the game drives Update or Shutdown.
#include "engine/Object.h"
#include "online/ISwitchManager.h"

namespace VeloraPCC {

class SwitchManager final : public ISwitchManager {
public:
    int Priority() const { return 10; }
    // The helper's value; false without one.
    bool SwitchEnable() const override;
    // A missing helper is ignored; otherwise it replaces the current one.
    void SetSwitchHelper(ISwitchHelper* switchHelper) override;
    // The helper's Init and its answer; false without one.
    bool Init(const MiniGameInfo& userData) override;

    // Nothing.
    void Update(float elapseSeconds, float realElapseSeconds);
    // Forgets the helper.
    void Shutdown();

    ISwitchHelper* Helper() const;

private:
    ISwitchHelper* _switchHelper = nullptr;
    // Set when the helper is an engine object, so that a destroyed helper reads as none.
    engine::Ref<engine::Object> _helperObject;
    bool _helperIsObject = false;
};

}  // namespace VeloraPCC
