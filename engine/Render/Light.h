#pragma once
// A directional light shining along its object's forward (+Z). The renderer uses the first enabled one, with a
// soft ambient term so that faces turned away are not black; with none it lights from above and behind the camera.
// With `shadows` (and a quality level that draws them) the opaque shapes cast shadows from this light onto each
// other, within `shadowDistance` world units of the camera; `shadowStrength` is how much light a shadow takes.
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/Component.h"

namespace engine {

class Light : public Component {
public:
    glm::vec4 color{1.f, 0.96f, 0.84f, 1.f};
    float intensity = 1.f;
    float ambient = 0.35f;  // the share of light every face gets whatever its direction
    bool shadows = false;
    float shadowDistance = 80.f;
    float shadowStrength = 0.6f;  // 0 no shadow, 1 only the ambient light left

    void OnEnable() override;
    void OnDisable() override;
    ~Light() override;

    // Unit vector the light travels along, in the world.
    glm::vec3 Direction() const;

    static Light* Main();  // the first enabled light, or nullptr
    static const std::vector<Light*>& AllLights();
};

}  // namespace engine
