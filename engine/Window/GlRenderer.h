#pragma once
// The window's OpenGL 3.3 renderer (engine/Window only). It needs the window's context current, with GLEW loaded,
// from its construction to its destruction.
//
// A frame's draw list is drawn either straight into the window's back buffer (a shown window: Present only swaps)
// or into an off-screen frame of the window's drawable size that is copied to the window when presented (a hidden
// window, whose own pixels a driver need not keep: screenshots and benchmarks). Either way it is the same draws
// in the same order, so both give the same pixels. Draw calls stay flat as the scene grows: every mesh shape is
// one instanced draw of the instances a camera can see, the particles one more, and the UI one per change of
// texture. Everything a frame changes (instances, particles, UI vertices) goes to the GPU in one write into one
// buffer kept from frame to frame (StreamBuffer.h). Sprite textures are uploaded once and kept while the texture
// lives; rendered texts are kept until no frame has drawn them for two seconds or so.
#include <GL/glew.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Render/DrawList.h"
#include "engine/Window/StreamBuffer.h"
#include "engine/Window/TextRenderer.h"
#include "engine/Window/Window.h"

namespace engine {

class Screen;
struct Texture;

class GlRenderer {
public:
    enum class Target {
        Window,    // the current window's back buffer, which has a depth buffer
        OffScreen  // a frame of the renderer's own
    };
    // Builds the shaders, the unit meshes and the buffers. Throws WindowError.
    GlRenderer(std::unique_ptr<TextRenderer> text, Target target);
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    Target DrawTarget() const { return m_target; }
    // Makes the frame at this size (again, when it has another): the off-screen one, or only the size drawn at.
    // Throws WindowError.
    void EnsureFrame(int width, int height);
    // Draws the list into the frame, made at this size first. The UI is laid out on the screen's size and its
    // texts drawn at the frame's pixel size. Throws WindowError when the frame cannot be made.
    void Draw(const DrawList& list, const Screen& screen, int width, int height);
    // Puts the frame onto the window's own framebuffer of this size (nothing to do when it was drawn there).
    void CopyToWindow(int width, int height);
    // The frame last drawn: RGBA, rows from the top, opaque. Drawn into the window, it can be read until the
    // window swaps.
    std::vector<std::uint8_t> ReadPixels(int& width, int& height) const;
    // The buffer every frame's vertex data goes through.
    const StreamBuffer& Stream() const { return *m_stream; }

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
    // Where a camera's instances and particles sit in the frame's stream.
    struct CameraBlocks {
        std::size_t opaque[kMeshShapeCount] = {}, transparent[kMeshShapeCount] = {}, particles = 0;
    };
    // A run of UI triangles with one texture.
    struct UiBatch {
        GLuint texture = 0;
        GLint first = 0;
        GLsizei count = 0;
    };

    void CreateResources();
    void Release();
    void PackCamera(const CameraView& view, CameraBlocks& blocks);
    void PackUi(const DrawList& list, const Screen& screen);
    void DrawCamera(const CameraView& view, const CameraBlocks& blocks);
    void DrawUi(const Screen& screen);
    GLuint TextureOf(const std::shared_ptr<const Texture>& texture);

    Target m_target;
    GLuint m_frameBuffer = 0, m_colorTexture = 0, m_depthBuffer = 0;  // the off-screen frame
    int m_frameWidth = 0, m_frameHeight = 0;

    GLuint m_meshProgram = 0, m_billboardProgram = 0, m_uiProgram = 0;
    GpuMesh m_meshes[kMeshShapeCount];
    GLuint m_billboardVao = 0, m_billboardCorners = 0;
    GLuint m_uiVao = 0, m_whiteTexture = 0;
    std::unique_ptr<StreamBuffer> m_stream;
    std::unordered_map<const Texture*, CachedTexture> m_textures;
    std::unique_ptr<TextRenderer> m_text;

    RenderStats m_stats;
    std::uint64_t m_frame = 0;
    std::vector<CameraBlocks> m_cameraBlocks;
    std::vector<UiVertex> m_uiVertices;
    std::vector<UiBatch> m_uiBatches;
    std::size_t m_uiBlock = 0;
};

}  // namespace engine
