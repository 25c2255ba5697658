#pragma once
// A camera: where the 3D scene is seen from. It looks along its object's forward (+Z), up along its up (+Y);
// left-handed, so +X is to the right on the screen.
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/Component.h"

namespace engine {

// The six planes of a camera's view volume; a box is out when it lies wholly behind any one of them.
struct Frustum {
    glm::vec4 planes[6];
    static Frustum FromMatrix(const glm::mat4& viewProjection);
    // A box along the world axes (centre, half extents) that may be in view.
    bool Intersects(const glm::vec3& center, const glm::vec3& halfExtents) const;
};

class Camera : public Component {
public:
    float fieldOfView = 60.f;     // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.f;
    float aspect = 0.f;           // width / height; 0 follows the screen
    glm::vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1.f};
    int depth = 0;                // cameras are drawn lowest depth first
    // Streaks rushing out from the middle of the view, over the 3D scene and under the UI: 0 none .. 1 full.
    float speedLines = 0.f;

    void OnEnable() override;
    void OnDisable() override;
    ~Camera() override;

    // The first enabled camera on an object tagged "MainCamera", else the first enabled camera; nullptr if none.
    static Camera* Main();
    // Every enabled camera, in the order they were enabled.
    static const std::vector<Camera*>& AllCameras();

    // The aspect in use: the field, or the screen's width over height when it is 0.
    float Aspect() const;
    glm::mat4 ViewMatrix() const;        // world to camera space (camera looks along +Z)
    glm::mat4 ProjectionMatrix() const;  // camera space to clip space, depth -1..1
    glm::mat4 ViewProjection() const { return ProjectionMatrix() * ViewMatrix(); }
    // A world point on the screen: x, y in pixels from the bottom-left, z the distance in front of the camera
    // (negative behind it).
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    // Whether any part of a world-space box (centre, half extents along the world axes) can be in view.
    bool CanSee(const glm::vec3& center, const glm::vec3& halfExtents) const;
    Frustum ViewFrustum() const { return Frustum::FromMatrix(ViewProjection()); }
};

}  // namespace engine
