#pragma once
// The meshes the window draws, as triangle lists: position, normal and colour interleaved (x, y, z, nx, ny, nz,
// r, g, b), with 32-bit indices. The built-in unit shapes are white (the renderer's colour tints them); models
// bring their own colours (ModelLoader.h). Internal to the window; see MeshRenderer.h for the shapes' sizes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/Render/MeshRenderer.h"

namespace engine {

struct MeshData {
    static constexpr std::size_t kFloats = 9;  // per vertex
    std::vector<float> vertices;
    std::vector<std::uint32_t> indices;
};

// A built-in shape (empty for Model and Unknown).
MeshData BuildMesh(MeshShape shape);

}  // namespace engine
