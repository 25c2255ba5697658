#pragma once
// A coloured shape drawn at its object. The shapes are unit-sized, centred on the origin of their local space:
//   "Box"      a cube of side 1;
//   "Plane"    a square of side 1 in the XZ plane, facing +Y;
//   "Sphere"   a sphere of diameter 1;
//   "Cylinder" a cylinder of diameter 1 and height 1 along Y.
// size stretches the shape and offset moves it, both in the object's local space (under its scale), so one
// object can carry a part that sits away from its pivot. Cars are composed of several children with one each.
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/Component.h"

namespace engine {

enum class MeshShape { Box, Plane, Sphere, Cylinder, Unknown };

// The shape of a mesh name; Unknown for anything else.
MeshShape MeshShapeOf(const std::string& name);

class MeshRenderer : public Component {
public:
    std::string mesh = "Box";
    glm::vec4 color{1.f, 1.f, 1.f, 1.f};
    glm::vec3 offset{0.f};
    glm::vec3 size{1.f};

    void OnEnable() override;
    void OnDisable() override;
    ~MeshRenderer() override;

    void SetColor(const glm::vec4& value) { color = value; }
    MeshShape Shape() const;

    // The unit shape's placement in the world: the object's matrix, then offset, then size.
    glm::mat4 ModelMatrix() const;
    // A box along the world axes that holds the whole shape (centre and half extents).
    void WorldBounds(glm::vec3& center, glm::vec3& halfExtents) const;

    // Every enabled mesh renderer, in no particular order.
    static const std::vector<MeshRenderer*>& AllRenderers();

private:
    mutable std::string m_cachedMesh;
    mutable MeshShape m_cachedShape = MeshShape::Box;
    mutable bool m_shapeCached = false;
    int m_slot = -1;
};

}  // namespace engine
