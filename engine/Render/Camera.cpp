/*
 * Tracks enabled cameras, builds their left-handed view and projection matrices, and uses these to
 * map world points to pixels. Visibility tests turn the combined matrix into six planes and check
 * a box against each.
 */
#include "engine/Render/Camera.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/Engine.h"
#include "engine/Render/LiveList.h"
#include "engine/SceneObject.h"

namespace engine {

namespace {
LiveList<Camera>& Cameras() {
    static LiveList<Camera> list;
    return list;
}
}  // namespace

void Camera::OnEnable() { Cameras().Add(this); }
void Camera::OnDisable() { Cameras().Remove(this); }
Camera::~Camera() { Cameras().Remove(this); }

const std::vector<Camera*>& Camera::AllCameras() { return Cameras().Items(); }

Camera* Camera::Main() {
    // A tagged camera wins wherever it stands in the list; the first enabled one is only the
    // fallback.
    Camera* first = nullptr;
    for (Camera* c : Cameras().Items()) {
        if (!c->IsActiveAndEnabled()) continue;
        if (c->GetSceneObject().CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

float Camera::Aspect() const {
    if (aspect > 0.f) return aspect;
    if (Engine* e = Engine::TryGet(); e && e->GetScreen().Height() > 0)
        return float(e->GetScreen().Width()) / float(e->GetScreen().Height());
    return 16.f / 9.f;
}

glm::mat4 Camera::ViewMatrix() const {
    const Transform& t = GetTransform();
    const glm::vec3 eye = t.Position();
    return glm::lookAtLH(eye, eye + t.Forward(), t.Up());
}

glm::mat4 Camera::ProjectionMatrix() const {
    const float nearPlane = std::max(nearClipPlane, 1e-4f);
    // Keeps the depth range from collapsing, which would divide by zero: near 1 with far 0.5 gives
    // far 1.001.
    const float farPlane = std::max(farClipPlane, nearPlane * 1.001f);
    const float fov = std::clamp(fieldOfView, 1e-3f, 179.f);
    return glm::perspectiveLH_NO(glm::radians(fov), Aspect(), nearPlane, farPlane);
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    const glm::vec4 view = ViewMatrix() * glm::vec4(world, 1.f);
    const glm::vec4 clip = ProjectionMatrix() * view;
    // A point in the camera's own plane has w near 0, so it maps to the screen centre instead of
    // dividing.
    glm::vec2 ndc = std::abs(clip.w) > 1e-12f ? glm::vec2(clip) / clip.w : glm::vec2(0.f);
    float w = 1280.f, h = 720.f;
    if (Engine* e = Engine::TryGet()) w = float(e->GetScreen().Width()), h = float(e->GetScreen().Height());
    // On 1280x720, ndc (0, 0) gives (640, 360), with y growing upwards. The third value is the
    // depth along the view, negative behind the camera.
    return {(ndc.x * 0.5f + 0.5f) * w, (ndc.y * 0.5f + 0.5f) * h, view.z};
}

bool Camera::CanSee(const glm::vec3& center, const glm::vec3& halfExtents) const {
    return ViewFrustum().Intersects(center, halfExtents);
}

Frustum Frustum::FromMatrix(const glm::mat4& viewProjection) {
    // Gribb and Hartmann: each plane is the fourth row of the matrix plus or minus one of the others.
    const glm::mat4 m = glm::transpose(viewProjection);
    // After the transpose m[i] is a row. The near plane m[3] + m[2] relies on clip depth running
    // from -w to w, as perspectiveLH_NO produces.
    return {{m[3] + m[0], m[3] - m[0], m[3] + m[1], m[3] - m[1], m[3] + m[2], m[3] - m[2]}};
}

bool Frustum::Intersects(const glm::vec3& center, const glm::vec3& halfExtents) const {
    for (const glm::vec4& p : planes) {
        const glm::vec3 n(p);
        // The box's half-size along the normal. With n = (1, 0, 0), p.w = 5 and centre x = -6, a
        // half-extent of 2 gives 1 and passes, while 0.5 gives -0.5 and is rejected. Only the sign
        // counts, so planes need no normalising.
        const float reach = std::abs(n.x) * halfExtents.x + std::abs(n.y) * halfExtents.y + std::abs(n.z) * halfExtents.z;
        if (glm::dot(n, center) + p.w + reach < 0.f) return false;
    }
    // A box near a corner can pass every plane and still lie outside.
    return true;
}

}  // namespace engine
