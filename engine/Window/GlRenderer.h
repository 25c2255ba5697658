#pragma once
// The window's OpenGL 3.3 renderer (engine/Window only). It needs the window's context current, with GLEW loaded,
// from its construction to its destruction.
//
// A camera's frame: the light's shadow map first (when the list asks for shadows: the camera's opaque instances
// seen from the light, depth only), then the opaque instances lit, shadowed and fogged, the sky where they left the
// frame uncovered, the see-through instances and the particles. With anti-aliasing asked for (and offered by the context) the cameras draw into a multisampled
// frame, resolved into the off-screen frame before the UI goes on it. Models are read from their files under the
// assets folder the first time a frame draws them (ModelLoader.h); one that cannot be read is said once and not
// drawn.
//
// A frame's draw list is drawn into an off-screen frame of the window's drawable size, which is then copied to the
// window pixel for pixel (a shader of its own: the first glBlitFramebuffer costs a software driver a tenth of a
// second, on the way to the first frame shown) or read back for a screenshot, so the window shows exactly the
// screenshot's pixels. Draw calls stay flat as the scene grows: every mesh (shape or model) is one instanced draw of
// the instances a camera can see (and one more into the shadow map), the sky and the particles one each, and the UI
// one per change of texture. Everything a frame
// changes (instances, particles, UI vertices) goes to the GPU in one write into one buffer kept from frame to
// frame (StreamBuffer.h). Sprite textures are uploaded once and kept while the texture lives; rendered texts are
// kept until no frame has drawn them for a sixth of a second.
#include "engine/Window/Gl.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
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
struct MeshData;
struct Texture;

class GlRenderer {
public:
    // Builds the unit meshes and the buffers; each shader program is built the first time a frame needs it, so a
    // first frame that only clears (the launch scene's) builds none. Throws WindowError.
    // Models are read from `assetsDir` (the mesh name "Models/Racer1" from assetsDir/Models/Racer1.glb).
    GlRenderer(std::unique_ptr<TextRenderer> text, std::filesystem::path assetsDir);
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
    // Reads these models now rather than when a frame first draws them (names as in MeshRenderer.mesh; others are
    // ignored).
    void PreloadModels(const std::vector<std::string>& names);
    // The frame last drawn: RGBA, rows from the top, opaque.
    std::vector<std::uint8_t> ReadPixels(int& width, int& height) const;
    // How many frames a rendered text is kept after the last that drew it.
    static constexpr std::uint64_t kTextFrames = 10;

    const RenderStats& Stats() const { return m_stats; }
    std::string Name() const;  // the GL renderer's ("llvmpipe ..." under Xvfb)

private:
    struct GpuMesh {
        enum class State { NotRead, Ready, Failed } state = State::NotRead;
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
        std::vector<std::size_t> opaque, transparent;  // by mesh id
        std::size_t particles = 0;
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
    void UploadMesh(const MeshData& data, GpuMesh& mesh);
    // The mesh of that id, its model read first if need be; nullptr for one that cannot be read.
    const GpuMesh* MeshFor(std::size_t id);
    // A depth texture of size × size for compared lookups (a 1 × 1 one holds the far plane).
    GLuint DepthTexture(int size);
    // The multisampled frame with this many samples (at most the context's), made when needed; answers the samples
    // in use, 0 when none.
    int EnsureMultisampled(int samples);
    void DrawShadowMap(const CameraView& view, const CameraBlocks& blocks);
    // One instanced draw per mesh id with instances; `count` adds them to the frame's figures.
    void DrawInstances(const std::vector<std::vector<MeshInstance>>& lists, const std::vector<std::size_t>& offsets,
                       bool count);
    void PackCamera(const CameraView& view, CameraBlocks& blocks);
    void PackUi(const DrawList& list, const Screen& screen);
    void DrawCamera(const CameraView& view, const CameraBlocks& blocks);
    // The camera's speed lines over what it drew: one more draw, only while it has any.
    void DrawSpeedLines(const CameraView& view);
    void DrawUi(const Screen& screen);
    GLuint TextureOf(const std::shared_ptr<const Texture>& texture);
    // A new texture of RGBA rows (linear filtering, clamped at the edges), bound.
    GLuint UploadTexture(int width, int height, const void* rgba);

    GLuint m_frameBuffer = 0, m_colorTexture = 0, m_depthBuffer = 0;
    int m_frameWidth = 0, m_frameHeight = 0;

    GLuint m_msaaFrameBuffer = 0, m_msaaColor = 0, m_msaaDepth = 0;
    int m_msaaSamples = 0, m_maxSamples = 0;
    GLuint m_target = 0;  // the frame the cameras draw into this frame
    GLuint m_shadowFrameBuffer = 0, m_shadowMap = 0, m_noShadowMap = 0;

    GLuint m_meshProgram = 0, m_shadowProgram = 0, m_skyProgram = 0, m_billboardProgram = 0, m_uiProgram = 0,
           m_copyProgram = 0, m_speedLinesProgram = 0;
    std::filesystem::path m_assetsDir;
    std::vector<GpuMesh> m_meshes;  // by mesh id
    int m_modelsLoaded = 0;
    double m_modelLoadSeconds = 0.0;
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
