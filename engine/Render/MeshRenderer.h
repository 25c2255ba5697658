#pragma once
// A coloured shape drawn at its object. The shapes are unit-sized, centred on the origin of their local space:
//   "Box"      a cube of side 1;
//   "Plane"    a square of side 1 in the XZ plane, facing +Y;
//   "Sphere"   a sphere of diameter 1;
//   "Cylinder" a cylinder of diameter 1 and height 1 along Y;
//   "Models/NAME" the model file assets/Models/NAME.glb, authored inside the unit cube about its origin with its
//              own normals and vertex colours (MeshNames.h); the renderer's colour tints it.
// size stretches the shape and offset moves it, both in the object's local space (under its scale), so one
// object can carry a part that sits away from its pivot. Cars are composed of several children with one each.
//
// The shape's place in the world is worked out once and kept until its object or a parent moves (the transforms'
// change stamps) or offset or size change, so a shape that stays put costs no matrix work frame after frame.
// Enabled renderers are also kept by the tree they are in (RendererGroups.h), so drawing can leave out a whole
// tree outside the view. A change of offset or size on an enabled renderer is seen at once when its tree is in
// view or moves; call Changed() after one that no move goes with, or a tree kept out of view may not be looked
// at again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/Component.h"

namespace engine {

enum class MeshShape { Box, Plane, Sphere, Cylinder, Model, Unknown };

struct RendererGroup;

// The shape of a mesh name (Model for a model path); Unknown for anything else.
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
    // The mesh id the renderer is drawn with (MeshNames.h); -1 for a name that is no shape or model.
    int MeshId() const;

    struct Placement {
        glm::mat4 model;  // the unit shape into the world: the object's matrix, then offset, then size
        glm::vec3 center, halfExtents;  // a box along the world axes that holds the whole shape
    };
    // Where the shape is now (kept from the last time asked while nothing it depends on has changed).
    const Placement& Placed() const;
    glm::mat4 ModelMatrix() const { return Placed().model; }
    void WorldBounds(glm::vec3& center, glm::vec3& halfExtents) const;
    // Offset or size changed: the tree this renderer is in has its bounds worked out again.
    void Changed();

    // Every enabled mesh renderer; drawing keeps this order among the instances of a shape.
    static const std::vector<MeshRenderer*>& AllRenderers();
    // The renderer's place in AllRenderers() (-1 while disabled).
    int Slot() const { return m_slot; }

private:
    friend class RendererGroups;
    mutable std::string m_cachedMesh;
    mutable MeshShape m_cachedShape = MeshShape::Box;
    mutable int m_cachedId = 0;
    mutable bool m_shapeCached = false;
    int m_slot = -1;
    // The placement kept, and what it was worked out from.
    mutable Placement m_placed{};
    mutable std::uint64_t m_placedStamp = 0;
    mutable glm::vec3 m_placedOffset{0.f}, m_placedSize{0.f};
    mutable bool m_placedValid = false;
    // Where RendererGroups keeps it.
    RendererGroup* m_group = nullptr;
    std::size_t m_groupIndex = 0;
};

}  // namespace engine
