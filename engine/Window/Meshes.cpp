/*
 * Generates the built-in shapes on the CPU, centred on the origin and one unit across. BuildMesh
 * picks a generator, which starts from an empty MeshData, appends vertices through Vertex and
 * lists triangles by index. Where surfaces meet at a hard edge, the positions are repeated so that
 * each surface keeps its own flat normal.
 */
#include "engine/Window/Meshes.h"

#include <cmath>

#include <glm/gtc/constants.hpp>
#include <glm/vec3.hpp>

namespace engine {

namespace {

// The last three floats are the white colour, which leaves an instance's colour unchanged when the
// mesh shader multiplies the two.
void Vertex(MeshData& m, glm::vec3 p, glm::vec3 n) {
    m.vertices.insert(m.vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z, 1.f, 1.f, 1.f});
}

// The count is also the index the next vertex will get: 36 floats make 4 vertices, so the next one
// is number 4.
std::uint32_t Count(const MeshData& m) { return std::uint32_t(m.vertices.size() / MeshData::kFloats); }

// A square face of the unit cube: centre c (on the face), spanned by u and v (half sides).
void Face(MeshData& m, glm::vec3 n, glm::vec3 u, glm::vec3 v) {
    // Taken before the corners are appended, so a second face starts at 4 and lists 4, 5, 6 and 4,
    // 6, 7.
    const std::uint32_t base = Count(m);
    const glm::vec3 c = n * 0.5f;
    Vertex(m, c - u - v, n);
    Vertex(m, c + u - v, n);
    Vertex(m, c + u + v, n);
    Vertex(m, c - u + v, n);
    m.indices.insert(m.indices.end(), {base, std::uint32_t(base + 1), std::uint32_t(base + 2), base,
                                       std::uint32_t(base + 2), std::uint32_t(base + 3)});
}

MeshData Box() {
    MeshData m;
    const glm::vec3 x(0.5f, 0, 0), y(0, 0.5f, 0), z(0, 0, 0.5f);
    Face(m, {1, 0, 0}, z, y);
    Face(m, {-1, 0, 0}, -z, y);
    Face(m, {0, 1, 0}, x, z);
    Face(m, {0, -1, 0}, x, -z);
    Face(m, {0, 0, 1}, -x, y);
    Face(m, {0, 0, -1}, x, y);
    return m;
}

MeshData Plane() {
    MeshData m;
    Vertex(m, {-0.5f, 0, -0.5f}, {0, 1, 0});
    Vertex(m, {0.5f, 0, -0.5f}, {0, 1, 0});
    Vertex(m, {0.5f, 0, 0.5f}, {0, 1, 0});
    Vertex(m, {-0.5f, 0, 0.5f}, {0, 1, 0});
    m.indices = {0, 1, 2, 0, 2, 3};
    return m;
}

// Each ring holds segments + 1 vertices, the last at the same place as the first, so the defaults
// give 17 * 25 = 425 vertices.
MeshData Sphere(int segments = 24, int rings = 16) {
    MeshData m;
    for (int r = 0; r <= rings; ++r) {
        const float theta = glm::pi<float>() * float(r) / float(rings);
        for (int s = 0; s <= segments; ++s) {
            const float phi = glm::two_pi<float>() * float(s) / float(segments);
            // Theta runs from the top pole to the bottom one. The unit direction serves as the
            // normal, and half of it as the position.
            const glm::vec3 n(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
            Vertex(m, n * 0.5f, n);
        }
    }
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // b lies one ring below a: with 24 segments, r = 1 and s = 2 give a = 27 and b = 52.
            const auto a = std::uint32_t(r * (segments + 1) + s), b = std::uint32_t(a + segments + 1);
            m.indices.insert(m.indices.end(), {a, b, std::uint32_t(a + 1), std::uint32_t(a + 1), b, std::uint32_t(b + 1)});
        }
    return m;
}

MeshData Cylinder(int segments = 24) {
    MeshData m;
    // The side, then the two caps, each with its own normals.
    for (int s = 0; s <= segments; ++s) {
        const float phi = glm::two_pi<float>() * float(s) / float(segments);
        const glm::vec3 n(std::cos(phi), 0, std::sin(phi));
        Vertex(m, n * 0.5f + glm::vec3(0, -0.5f, 0), n);
        Vertex(m, n * 0.5f + glm::vec3(0, 0.5f, 0), n);
    }
    for (int s = 0; s < segments; ++s) {
        // Side vertices come in pairs, the even index at the bottom and the odd one at the top.
        const auto a = std::uint32_t(2 * s);
        m.indices.insert(m.indices.end(), {a, std::uint32_t(a + 1), std::uint32_t(a + 2), std::uint32_t(a + 1),
                                           std::uint32_t(a + 3), std::uint32_t(a + 2)});
    }
    for (float y : {-0.5f, 0.5f}) {
        const glm::vec3 n(0, y > 0 ? 1.f : -1.f, 0);
        // Must be read before the centre is appended; with 24 segments the caps start at 50 and
        // 76, and each rim begins one later.
        const std::uint32_t centre = Count(m);
        Vertex(m, {0, y, 0}, n);
        for (int s = 0; s <= segments; ++s) {
            const float phi = glm::two_pi<float>() * float(s) / float(segments);
            Vertex(m, {0.5f * std::cos(phi), y, 0.5f * std::sin(phi)}, n);
        }
        for (int s = 0; s < segments; ++s)
            m.indices.insert(m.indices.end(), {centre, std::uint32_t(centre + 1 + s), std::uint32_t(centre + 2 + s)});
    }
    return m;
}

}  // namespace

MeshData BuildMesh(MeshShape shape) {
    switch (shape) {
        case MeshShape::Box: return Box();
        case MeshShape::Plane: return Plane();
        case MeshShape::Sphere: return Sphere();
        case MeshShape::Cylinder: return Cylinder();
        case MeshShape::Model:
        case MeshShape::Unknown: break;
    }
    return {};
}

}  // namespace engine
