/*
 * Keeps the enabled lights in one shared list, which Light::Main searches in order for the first
 * active one.
 */
#include "engine/Render/Light.h"

#include <glm/geometric.hpp>

#include "engine/Render/LiveList.h"
#include "engine/SceneObject.h"

namespace engine {

namespace {
LiveList<Light>& Lights() {
    static LiveList<Light> list;
    return list;
}
}  // namespace

void Light::OnEnable() { Lights().Add(this); }
void Light::OnDisable() { Lights().Remove(this); }
// Removing a light that already left in OnDisable changes nothing, so both may run.
Light::~Light() { Lights().Remove(this); }

glm::vec3 Light::Direction() const { return glm::normalize(GetTransform().Forward()); }

Light* Light::Main() {
    for (Light* l : Lights().Items())
        if (l->IsActiveAndEnabled()) return l;
    return nullptr;
}

const std::vector<Light*>& Light::AllLights() { return Lights().Items(); }

}  // namespace engine
