#pragma once
// The remote switch's manager: it holds one exchangeable helper and answers through it.
#include "online/ISwitchHelper.h"
#include "platform/VeloraPCC/MiniGameInfo.h"

namespace VeloraPCC {

class ISwitchManager {
public:
    virtual ~ISwitchManager() = default;
    virtual bool SwitchEnable() const = 0;
    virtual void SetSwitchHelper(ISwitchHelper* switchHelper) = 0;
    virtual bool Init(const MiniGameInfo& userData) = 0;
};

}  // namespace VeloraPCC
