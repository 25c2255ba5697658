#pragma once
// A marker for screens that carry an advertisement; it does nothing by itself.
#include "engine/Component.h"

namespace VeloraGame {

class ShowAd : public engine::Component {};

}  // namespace VeloraGame
