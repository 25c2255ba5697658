#pragma once
// What a remote-switch helper offers: the switch value it has come to, and the start of its sequence.
#include "platform/VeloraPCC/MiniGameInfo.h"

namespace VeloraPCC {

class ISwitchHelper {
public:
    virtual ~ISwitchHelper() = default;
    virtual bool SwitchEnable() const = 0;
    // Starts the sequence for this game; true when it has started.
    virtual bool Init(const MiniGameInfo& userData) = 0;
};

}  // namespace VeloraPCC
