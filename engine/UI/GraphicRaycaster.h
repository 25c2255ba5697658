#pragma once
// Marks a canvas as taking pointer input: the graphics under it (nested canvases included) are hit-tested.
#include "engine/Component.h"

namespace engine {

class Canvas;

class GraphicRaycaster : public Component {
public:
    // Whether an enabled raycaster sits on this canvas or on a canvas above it.
    static bool Reaches(const Canvas& canvas);
};

}  // namespace engine
