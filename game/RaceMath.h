#pragma once
// Small helpers the race behaviours share: the road's direction, clamped interpolation, look rotations, and
// picking the value of a saved upgrade level out of a template's value list.
#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/Log.h"

namespace race {

// The road runs along world +z: its pieces are laid end to end that way, and the distance is counted along it.
inline const glm::vec3 kRoadAxis{0.f, 0.f, 1.f};

// Linear interpolation with the factor clamped to 0 … 1.
inline float Lerp(float a, float b, float t) {
    t = std::clamp(t, 0.f, 1.f);
    return a + (b - a) * t;
}

// Normalised interpolation between two rotations along the shorter way, factor clamped to 0 … 1.
inline glm::quat NLerp(const glm::quat& a, glm::quat b, float t) {
    t = std::clamp(t, 0.f, 1.f);
    if (glm::dot(a, b) < 0.f) b = -b;
    glm::quat q(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
    return glm::normalize(q);
}

// The rotation whose forward (+z) axis points along direction, with up kept as close to world up as it can be
// (left-handed, like the engine's Transform). A zero direction gives no rotation.
inline glm::quat LookRotation(glm::vec3 direction, glm::vec3 up = glm::vec3(0, 1, 0)) {
    if (glm::length(direction) < 1e-6f) return glm::quat(1, 0, 0, 0);
    direction = glm::normalize(direction);
    if (std::abs(glm::dot(direction, up)) > 0.9999f) up = glm::vec3(0, 0, 1);
    glm::vec3 right = glm::normalize(glm::cross(up, direction));
    glm::vec3 realUp = glm::cross(direction, right);
    return glm::normalize(glm::quat_cast(glm::mat3(right, realUp, direction)));
}

// The unit vector along v, or zero for a zero vector.
inline glm::vec3 Direction(const glm::vec3& v) {
    float length = glm::length(v);
    return length > 1e-6f ? v / length : glm::vec3(0.f);
}

// The entry of a per-level value list for a saved level. The garage keeps levels within the lists; a stored
// level outside them (a hand-edited or foreign store) is reported and the nearest entry is used instead.
template <class T>
T LevelValue(const std::vector<T>& values, int level, std::string_view owner, std::string_view list,
             std::string_view entry) {
    if (values.empty()) {
        engine::Log::Error("{0}: the list {1} is empty; level {2} of \"{3}\" has no value", owner, list, level, entry);
        return T{};
    }
    const int last = int(values.size()) - 1;
    if (level < 0 || level > last) {
        int used = std::clamp(level, 0, last);
        engine::Log::Warning("{0}: saved level {1} of \"{2}\" is outside {3} (levels 0 to {4}); level {5} is used",
                             owner, level, entry, list, last, used);
        level = used;
    }
    return values[std::size_t(level)];
}

}  // namespace race
