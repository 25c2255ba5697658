#pragma once
// The critically damped smoothing step that cameras use to follow a point.
#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/glm.hpp>

namespace engine::Mathf {

// Moves current towards target like a critically damped spring that reaches it in about smoothTime seconds.
// velocity is the caller's state between calls; maxSpeed limits the speed (infinite: no limit). The result
// never overshoots the target.
inline glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity, float smoothTime,
                            float deltaTime, float maxSpeed = std::numeric_limits<float>::infinity()) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    glm::vec3 change = current - target;
    const glm::vec3 originalTarget = target;
    const float maxChange = maxSpeed * smoothTime;
    const float length = glm::length(change);
    if (std::isfinite(maxChange) && length > maxChange && length > 0.f) change *= maxChange / length;
    const glm::vec3 movedTarget = current - change;
    const glm::vec3 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    glm::vec3 output = movedTarget + (change + temp) * decay;
    // Past the target: stop on it.
    if (glm::dot(originalTarget - current, output - originalTarget) > 0.f) {
        output = originalTarget;
        velocity = deltaTime > 0.f ? (output - originalTarget) / deltaTime : glm::vec3(0.f);
    }
    return output;
}

}  // namespace engine::Mathf
