#pragma once
// The video icon on a control that plays a rewarded video: shown when its object is created if the ad
// component's RewardIconEnable is on, hidden otherwise (also when there is no ad component).
#include "engine/Component.h"

class VideoIcon : public engine::Component {
public:
    void Awake() override;
};
