#include "engine/Render/MeshRenderer.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/Log.h"
#include "engine/SceneObject.h"

namespace engine {

namespace {
// Swap-remove list: renderers come and go by the thousand as the road grows.
std::vector<MeshRenderer*>& Renderers() {
    static std::vector<MeshRenderer*> list;
    return list;
}
}  // namespace

MeshShape MeshShapeOf(const std::string& name) {
    if (name == "Box") return MeshShape::Box;
    if (name == "Plane") return MeshShape::Plane;
    if (name == "Sphere") return MeshShape::Sphere;
    if (name == "Cylinder") return MeshShape::Cylinder;
    return MeshShape::Unknown;
}

void MeshRenderer::OnEnable() {
    if (m_slot >= 0) return;
    m_slot = int(Renderers().size());
    Renderers().push_back(this);
    if (Shape() == MeshShape::Unknown)
        Log::Warning("{0}: engine.MeshRenderer mesh '{1}' is not a shape (expected Box, Plane, Sphere or Cylinder); it is not drawn",
                     GetSceneObject().Name(), mesh);
}

void MeshRenderer::OnDisable() {
    if (m_slot < 0) return;
    auto& list = Renderers();
    MeshRenderer* last = list.back();
    list[size_t(m_slot)] = last;
    last->m_slot = m_slot;
    list.pop_back();
    m_slot = -1;
}

MeshRenderer::~MeshRenderer() { OnDisable(); }

const std::vector<MeshRenderer*>& MeshRenderer::AllRenderers() { return Renderers(); }

MeshShape MeshRenderer::Shape() const {
    if (!m_shapeCached || m_cachedMesh != mesh) {
        m_cachedMesh = mesh;
        m_cachedShape = MeshShapeOf(mesh);
        m_shapeCached = true;
    }
    return m_cachedShape;
}

glm::mat4 MeshRenderer::ModelMatrix() const {
    glm::mat4 m = GetTransform().LocalToWorld();
    m = glm::translate(m, offset);
    return glm::scale(m, size);
}

void MeshRenderer::WorldBounds(glm::vec3& center, glm::vec3& halfExtents) const {
    const glm::mat4 m = ModelMatrix();
    center = glm::vec3(m[3]);
    // The unit shapes all fit the cube of half extent 0.5; its box along the world axes.
    halfExtents = 0.5f * (glm::abs(glm::vec3(m[0])) + glm::abs(glm::vec3(m[1])) + glm::abs(glm::vec3(m[2])));
}

}  // namespace engine
