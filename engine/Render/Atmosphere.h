#pragma once
// The air of a scene: a sky that runs from its horizon colour up to its top colour behind everything, and
// distance fog that turns shapes into the fog colour between fogStart and fogEnd (world units from the camera).
// The renderer uses the first enabled one; without one the camera clears to its background colour and fogs
// towards it near its far plane. A fogEnd of 0 or less means the camera's far plane (and a fogStart of 0 or less
// 60 % of it).
#include <vector>

#include <glm/vec4.hpp>

#include "engine/Component.h"

namespace engine {

class Atmosphere : public Component {
public:
    glm::vec4 skyTopColor{0.22f, 0.42f, 0.75f, 1.f};
    glm::vec4 skyHorizonColor{0.72f, 0.82f, 0.92f, 1.f};
    glm::vec4 fogColor{0.72f, 0.82f, 0.92f, 1.f};
    float fogStart = 0.f;
    float fogEnd = 0.f;

    void OnEnable() override;
    void OnDisable() override;
    ~Atmosphere() override;

    static Atmosphere* Main();  // the first enabled one, or nullptr
};

}  // namespace engine
