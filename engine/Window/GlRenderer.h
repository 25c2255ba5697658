#pragma once
// The window's OpenGL 3.3 renderer (engine/Window only). It needs the window's context current, with GLEW loaded,
// from its construction to its destruction.
//
// A frame's draw list is drawn into an off-screen frame of the window's drawable size, which is then copied to the
// window or read back for a screenshot. Draw calls stay flat as the scene grows: every mesh shape is one instanced
// draw of the instances a camera can see, the particles one more, and the UI one per change of texture. Sprite
// textures are uploaded once and kept while the texture lives; rendered texts are kept until no frame has drawn
// them for two seconds or so.
#include <GL/glew.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Render/DrawList.h"
#include "engine/Window/TextRenderer.h"
#include "engine/Window/Window.h"

namespace engine {

class Screen;
struct Texture;

class GlRenderer {
public:
    // Builds the shaders, the unit meshes and the buffers. Throws WindowError.
    explicit GlRenderer(std::unique_ptr<TextRenderer> text);
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Makes the off-screen frame at this size (again, when it has another). Throws WindowError.
    void EnsureFrame(int width, int height);
    // Draws the list into the off-screen frame, made at this size first. The UI is laid out on the screen's size
    // and its texts drawn at the frame's pixel size. Throws WindowError when the frame cannot be made.
    void Draw(const DrawList& list, const Screen& screen, int width, int height);
    // Copies the frame onto the window's own framebuffer of this size.
    void CopyToWindow(int width, int height);
    // The frame last drawn: RGBA, rows from the top, opaque.
    std::vector<std::uint8_t> ReadPixels(int& width, int& height) const;

    const RenderStats& Stats() const { return m_stats; }
    std::string Name() const;  // the GL renderer's ("llvmpipe ..." under Xvfb)

private:
    struct GpuMesh {
        GLuint vao = 0, vertices = 0, indices = 0;
        GLsizei count = 0;
    };
    struct CachedTexture {
        std::weak_ptr<const Texture> source;
        GLuint id = 0;
    };
    struct UiVertex {
        float x, y, u, v, r, g, b, a;
    };

    void CreateResources();
    void Release();
    void DrawCamera(const CameraView& view);
    void DrawUi(const DrawList& list, const Screen& screen);
    GLuint TextureOf(const std::shared_ptr<const Texture>& texture);

    GLuint m_frameBuffer = 0, m_colorTexture = 0, m_depthBuffer = 0;
    int m_frameWidth = 0, m_frameHeight = 0;

    GLuint m_meshProgram = 0, m_billboardProgram = 0, m_uiProgram = 0;
    GpuMesh m_meshes[kMeshShapeCount];
    GLuint m_instanceBuffer = 0;
    GLuint m_billboardVao = 0, m_billboardCorners = 0, m_billboardInstances = 0;
    GLuint m_uiVao = 0, m_uiBuffer = 0, m_whiteTexture = 0;
    std::unordered_map<const Texture*, CachedTexture> m_textures;
    std::unique_ptr<TextRenderer> m_text;

    RenderStats m_stats;
    std::uint64_t m_frame = 0;
    std::vector<UiVertex> m_uiVertices;
};

}  // namespace engine
