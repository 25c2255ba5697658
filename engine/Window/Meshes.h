#pragma once
// The unit shapes of mesh renderers as triangle lists: positions and normals interleaved (x, y, z, nx, ny, nz),
// with 16-bit indices. Internal to the window; see MeshRenderer.h for their sizes.
#include <cstdint>
#include <vector>

#include "engine/Render/MeshRenderer.h"

namespace engine {

struct MeshData {
    std::vector<float> vertices;  // 6 floats each
    std::vector<std::uint16_t> indices;
};

MeshData BuildMesh(MeshShape shape);

}  // namespace engine
