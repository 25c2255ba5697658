#pragma once
// The index of the road piece appended last; the road pieces' triggers share it so that the pieces follow one
// cyclic order. One per race scene.
#include "engine/Component.h"

class RoadManager : public engine::Component {
public:
    int roadIndex = 0;
};
