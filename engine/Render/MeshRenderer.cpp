/*
 * Keeps every enabled renderer in one list and works out where its shape lies in the world.
 * OnEnable and OnDisable hold m_slot equal to the index in that list and keep RendererGroups in
 * step with it. Shape() and Placed() check their inputs on each call before reusing a result, so
 * the public fields can be written directly.
 */
#include "engine/Render/MeshRenderer.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/Log.h"
#include "engine/Render/MeshNames.h"
#include "engine/Render/RendererGroups.h"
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
    if (IsModelName(name)) return MeshShape::Model;
    return MeshShape::Unknown;
}

void MeshRenderer::OnEnable() {
    // m_slot doubles as the enabled flag, so enabling twice adds one entry.
    if (m_slot >= 0) return;
    m_slot = int(Renderers().size());
    Renderers().push_back(this);
    RendererGroups::Add(*this);
    if (Shape() == MeshShape::Unknown)
        Log::Warning("{0}: engine.MeshRenderer mesh '{1}' is not a shape (expected Box, Plane, Sphere, Cylinder or Models/NAME); it is not drawn",
                     GetSceneObject().Name(), mesh);
}

void MeshRenderer::OnDisable() {
    if (m_slot < 0) return;
    RendererGroups::Remove(*this);
    auto& list = Renderers();
    // The last renderer fills the gap: removing slot 1 of 4 moves slot 3 to 1. If this is itself
    // the last, it is given its own slot again, so m_slot must be reset at the end.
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
        m_cachedId = MeshIdOf(mesh);
        m_shapeCached = true;
    }
    return m_cachedShape;
}

int MeshRenderer::MeshId() const {
    // Called to refresh m_cachedId when the mesh name has changed.
    Shape();
    return m_cachedId;
}

const MeshRenderer::Placement& MeshRenderer::Placed() const {
    const std::uint64_t stamp = GetTransform().WorldChangeStamp();
    if (m_placedValid && stamp == m_placedStamp && offset == m_placedOffset && size == m_placedSize) return m_placed;
    // Size applies first, then offset, then the object's matrix, so size does not stretch the
    // offset: offset 2 with size 3 moves the shape by 2, not 6.
    glm::mat4 m = GetTransform().LocalToWorld();
    m = glm::translate(m, offset);
    m_placed.model = glm::scale(m, size);
    m_placed.center = glm::vec3(m_placed.model[3]);
    // The unit shapes and the models all fit the cube of half extent 0.5; its box along the world axes.
    const glm::mat4& p = m_placed.model;
    // Adding the absolute axes gives the reach along each world axis; a unit cube turned 45
    // degrees about Y gets about 0.71 in X and Z.
    m_placed.halfExtents = 0.5f * (glm::abs(glm::vec3(p[0])) + glm::abs(glm::vec3(p[1])) + glm::abs(glm::vec3(p[2])));
    m_placedStamp = stamp;
    m_placedOffset = offset;
    m_placedSize = size;
    m_placedValid = true;
    return m_placed;
}

void MeshRenderer::WorldBounds(glm::vec3& center, glm::vec3& halfExtents) const {
    const Placement& p = Placed();
    center = p.center;
    halfExtents = p.halfExtents;
}

void MeshRenderer::Changed() {
    m_placedValid = false;
    RendererGroups::MarkChanged(*this);
}

}  // namespace engine
