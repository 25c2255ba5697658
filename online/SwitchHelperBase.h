#pragma once
// The base of remote-switch helpers: a scene behaviour (created by type name under the switch component's object)
// that is a switch helper.
#include "engine/Component.h"
#include "online/ISwitchHelper.h"

namespace VeloraPCC {

class SwitchHelperBase : public engine::Component, public ISwitchHelper {
public:
    bool SwitchEnable() const override = 0;
    bool Init(const MiniGameInfo& userData) override = 0;
};

}  // namespace VeloraPCC
