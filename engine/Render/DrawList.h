#pragma once
// What one frame shows, gathered from the live scene without any graphics library: for each camera, the mesh
// renderers it can see grouped by mesh id (one instanced draw each: the built-in shapes and each model, MeshNames.h),
// the particles as billboards, the light with its shadow box, the sky and the fog; then the UI over it, back to
// front; and what the current quality level switches (shadows, anti-aliasing). The window's renderer turns these lists into draw calls; tests and
// benchmarks read them directly.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/Render/MeshRenderer.h"
#include "engine/UI/Rect.h"
#include "engine/UI/Text.h"

namespace engine {

class Camera;
class EventSystem;
struct Texture;

constexpr size_t kMeshShapeCount = 4;  // Box, Plane, Sphere, Cylinder: the built-in mesh ids
constexpr int kShadowMapSize = 1024;    // texels on a side of the light's shadow map

struct MeshInstance {
    glm::mat4 model;
    glm::vec4 color;
};

struct Billboard {
    glm::vec3 position;
    float size;
    glm::vec4 color;
};

struct CameraView {
    const Camera* camera = nullptr;
    glm::mat4 view{1.f}, projection{1.f};
    glm::vec3 position{0.f}, right{1, 0, 0}, up{0, 1, 0};
    glm::vec4 background{0.f};
    bool clear = true;  // the first camera clears the frame; later ones draw over it
    glm::vec3 lightDirection{0.f, -1.f, 0.f};
    glm::vec3 lightColor{1.f};
    float ambient = 0.35f;
    float speedLines = 0.f;  // the camera's streaks, 0..1
    float time = 0.f;        // seconds of game time, which moves the streaks (they stop while the game is frozen)
    // Shadows: drawn when the light casts them and the quality level allows; the light's view of the box around
    // the camera they are drawn in (world to clip space, depth -1..1).
    bool shadows = false;
    float shadowStrength = 0.f;
    glm::mat4 lightViewProjection{1.f};
    // The sky behind everything (from an Atmosphere; without one the frame is cleared to background) and the fog.
    bool sky = false;
    glm::vec4 skyTop{0.f}, skyHorizon{0.f};
    glm::vec3 fogColor{0.f};
    float fogStart = 0.f, fogEnd = 1.f;
    // Opaque and see-through instances by mesh id (MeshNames.h): the built-in shapes first, then the models.
    std::vector<std::vector<MeshInstance>> opaque, transparent;
    std::vector<Billboard> particles;  // farthest first
    size_t considered = 0;  // mesh renderers with a shape to show looked at one by one (their tree may be in view)
    size_t culled = 0;      // of those, left out: outside the view
    size_t skipped = 0;     // mesh renderers left out with their whole tree, whose box is outside the view
};

struct UiItem {
    enum class Kind { Quad, Text } kind = Kind::Quad;
    Rect rect;                               // screen pixels, origin bottom-left
    glm::vec4 color{1.f};                    // with canvas group alpha and widget tint
    std::shared_ptr<const Texture> texture;  // a sprite's texture (quads), else none
    Rect uv;                                 // the sprite's rect in texture pixels, bottom-left origin
    std::string text;
    int fontSize = 14;
    TextAlignment alignment = TextAlignment::UpperLeft;
};

struct DrawList {
    std::vector<CameraView> cameras;  // in drawing order (lowest depth first)
    std::vector<UiItem> ui;           // back to front
    glm::vec4 clearColor{0.f, 0.f, 0.f, 1.f};  // with no camera
    int antiAliasing = 0;                       // samples per pixel the quality level asks for (0 or 1: none)
    size_t MeshInstances() const;
};

// The tint a widget in this state gives its own graphic: normal, highlighted, pressed, disabled.
glm::vec4 SelectableTint(int state);

// The light's view of the box its shadows are drawn in: `distance` across, on the ground ahead of the camera.
glm::mat4 ShadowViewProjection(const glm::vec3& lightDirection, const glm::vec3& eye, const glm::vec3& forward,
                               float distance);

// Fills the list for the current frame (reusing its storage).
void CollectScene(DrawList& list);
void CollectCamera(const Camera& camera, CameraView& view);
void CollectUi(const EventSystem& events, std::vector<UiItem>& out);

}  // namespace engine
