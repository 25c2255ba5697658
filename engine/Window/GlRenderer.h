#pragma once
// The window's OpenGL 3.3 renderer (engine/Window only). It needs the window's context current, with GLEW loaded,
// from its construction to its destruction.
//
// A frame's draw list is drawn into an off-screen frame of the window's drawable size, which is then copied to the
// window pixel for pixel (a shader of its own: the first glBlitFramebuffer costs a software driver a tenth of a
// second, on the way to the first frame shown) or read back for a screenshot, so the window shows exactly the
// screenshot's pixels. Draw calls stay flat as the scene grows: every mesh shape is one instanced draw of the
// instances a camera can see, the particles one more, and the UI one per change of texture. Everything a frame
// changes (instances, particles, UI vertices) goes to the GPU in one write into one buffer kept from frame to
// frame (StreamBuffer.h). Sprite textures are uploaded once and kept while the texture lives; rendered texts are
// kept until no frame has drawn them for a sixth of a second.
#include "engine/Window/Gl.h"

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
    // Builds the unit meshes and the buffers; each shader program is built the first time a frame needs it, so a
    // first frame that only clears (the launch scene's) builds none. Throws WindowError.
    explicit GlRenderer(std::unique_ptr<TextRenderer> text);
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Makes the off-screen frame at this size (again, when it has another). Throws WindowError.
    void EnsureFrame(int width, int height);
    // Draws the list into the off-screen frame, made at this size first. The UI is laid out on the screen's size
    // and its texts drawn at the frame's pixel size. Throws WindowError when the frame or a shader program cannot
    // be made.
    void Draw(const DrawList& list, const Screen& screen, int width, int height);
    // Copies the frame onto the window's own framebuffer of this size (stretched, nearest pixel, when the sizes
    // differ); a frame that is one colour is cleared there instead. Throws WindowError (the copy's shader).
    void CopyToWindow(int width, int height);
    // The frame last drawn: RGBA, rows from the top, opaque.
    std::vector<std::uint8_t> ReadPixels(int& width, int& height) const;
    // How many frames a rendered text is kept after the last that drew it.
    static constexpr std::uint64_t kTextFrames = 10;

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
    // The program in that slot, linked the first time it is wanted, in use. Throws WindowError.
    GLuint Program(GLuint& program, const char* vertex, const char* fragment, const char* name);
    void ClearFrame(const glm::vec4& color);
    void PackCamera(const CameraView& view, CameraBlocks& blocks);
    void PackUi(const DrawList& list, const Screen& screen);
    void DrawCamera(const CameraView& view, const CameraBlocks& blocks);
    void DrawUi(const Screen& screen);
    GLuint TextureOf(const std::shared_ptr<const Texture>& texture);
    // A new texture of RGBA rows (linear filtering, clamped at the edges), bound.
    GLuint UploadTexture(int width, int height, const void* rgba);

    GLuint m_frameBuffer = 0, m_colorTexture = 0, m_depthBuffer = 0;
    int m_frameWidth = 0, m_frameHeight = 0;

    GLuint m_meshProgram = 0, m_billboardProgram = 0, m_uiProgram = 0, m_copyProgram = 0;
    GpuMesh m_meshes[kMeshShapeCount];
    GLuint m_billboardVao = 0, m_billboardCorners = 0;
    GLuint m_uiVao = 0, m_copyVao = 0, m_whiteTexture = 0;
    std::unique_ptr<StreamBuffer> m_stream;
    std::unordered_map<const Texture*, CachedTexture> m_textures;
    std::unique_ptr<TextRenderer> m_text;

    RenderStats m_stats;
    std::uint64_t m_frame = 0;
    std::vector<CameraBlocks> m_cameraBlocks;
    std::vector<UiVertex> m_uiVertices;
    std::vector<UiBatch> m_uiBatches;
    std::size_t m_uiBlock = 0;
    bool m_plainFrame = false;  // the frame is one colour, cleared and not drawn on since
    glm::vec4 m_plainColor{0.f};
};

}  // namespace engine
