/*
 * Turns a DrawList into a picture in an off-screen frame, which CopyToWindow puts on the window
 * and ReadPixels reads back. Draw first packs the frame's instances, particles and UI vertices
 * into m_stream and keeps their byte offsets, uploads once, then draws from those offsets: the
 * cameras in list order, the multisample resolve if there is one, and the UI on top. Models and
 * programs are made when first needed and kept. m_plainFrame tells whether anything but a clear
 * has reached the frame. The OpenGL context must be current throughout, the destructor included.
 */
#include "engine/Window/GlRenderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/Log.h"
#include "engine/Render/Camera.h"
#include "engine/Render/DrawList.h"
#include "engine/Render/MeshNames.h"
#include "engine/Screen.h"
#include "engine/UI/Sprite.h"
#include "engine/Window/Meshes.h"
#include "engine/Window/ModelLoader.h"
#include "engine/Window/Shaders.h"

namespace engine {

GlRenderer::GlRenderer(std::unique_ptr<TextRenderer> text, std::filesystem::path assetsDir)
    : m_assetsDir(std::move(assetsDir)), m_text(std::move(text)) {
    // A destructor does not run for an object whose constructor throws, so what CreateResources
    // has already made is released here before the error goes on.
    try {
        CreateResources();
    } catch (...) {
        Release();
        throw;
    }
}

GlRenderer::~GlRenderer() { Release(); }

// Also works on a half-built renderer: OpenGL ignores the name 0 when deleting, and a missing text
// renderer is checked for. The names are zeroed at the end, so a second call deletes nothing
// twice.
void GlRenderer::Release() {
    // The highest possible frame number makes every cached text count as old, so their textures go
    // before the cache itself does.
    if (m_text) m_text->Evict(~std::uint64_t(0), [](unsigned id) { glDeleteTextures(1, &id); });
    for (auto& [k, t] : m_textures) glDeleteTextures(1, &t.id);
    m_textures.clear();
    for (auto& m : m_meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vertices);
        glDeleteBuffers(1, &m.indices);
    }
    m_meshes.clear();
    m_stream.reset();
    glDeleteBuffers(1, &m_billboardCorners);
    GLuint arrays[] = {m_billboardVao, m_uiVao, m_copyVao};
    glDeleteVertexArrays(3, arrays);
    GLuint textures[] = {m_whiteTexture, m_colorTexture, m_shadowMap, m_noShadowMap};
    glDeleteTextures(4, textures);
    GLuint renderbuffers[] = {m_depthBuffer, m_msaaColor, m_msaaDepth};
    glDeleteRenderbuffers(3, renderbuffers);
    GLuint framebuffers[] = {m_frameBuffer, m_msaaFrameBuffer, m_shadowFrameBuffer};
    glDeleteFramebuffers(3, framebuffers);
    for (GLuint p : {m_meshProgram, m_shadowProgram, m_skyProgram, m_billboardProgram, m_uiProgram, m_copyProgram,
                      m_speedLinesProgram})
        glDeleteProgram(p);
    m_billboardCorners = 0;
    m_billboardVao = m_uiVao = m_copyVao = m_whiteTexture = m_colorTexture = m_depthBuffer = m_frameBuffer = 0;
    m_shadowMap = m_noShadowMap = m_msaaColor = m_msaaDepth = m_msaaFrameBuffer = m_shadowFrameBuffer = 0;
    m_meshProgram = m_shadowProgram = m_skyProgram = m_billboardProgram = m_uiProgram = m_copyProgram = m_speedLinesProgram = 0;
    m_text.reset();
}

// Records in one vertex array the buffers and attributes a draw needs. Attributes 0, 1 and 7 read
// the mesh's own buffer; 2 to 6 are only switched on here, so DrawInstances has to point them at
// the stream before it draws.
void GlRenderer::UploadMesh(const MeshData& data, GpuMesh& m) {
    constexpr GLsizei stride = GLsizei(MeshData::kFloats * sizeof(float));
    glGenVertexArrays(1, &m.vao);
    glBindVertexArray(m.vao);
    glGenBuffers(1, &m.vertices);
    glBindBuffer(GL_ARRAY_BUFFER, m.vertices);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(float)), data.vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(7);
    glVertexAttribPointer(7, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glGenBuffers(1, &m.indices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(std::uint32_t)), data.indices.data(),
                 GL_STATIC_DRAW);
    m.count = GLsizei(data.indices.size());
    // Per instance: the model matrix's four columns and the colour, straight from MeshInstance; each draw points
    // them at its block of the stream.
    for (GLuint i = 0; i < 5; ++i) {
        glEnableVertexAttribArray(2 + i);
        glVertexAttribDivisor(2 + i, 1);
    }
    // The index buffer binding belongs to the vertex array. The array is therefore unbound with
    // its index buffer still bound; unbinding the buffer first would leave the mesh without
    // indices.
    glBindVertexArray(0);
    m.state = GpuMesh::State::Ready;
}

void GlRenderer::CreateResources() {
    m_stream = std::make_unique<StreamBuffer>();
    m_meshes.resize(kMeshShapeCount);
    // The built shapes take the ids from 0 to kMeshShapeCount - 1, so a shape's number indexes
    // m_meshes directly and models get the places above.
    for (size_t s = 0; s < kMeshShapeCount; ++s) UploadMesh(BuildMesh(MeshShape(s)), m_meshes[s]);
    static_assert(sizeof(MeshInstance) == 80, "the instance layout the shader reads");
    static_assert(sizeof(Billboard) == 32, "the billboard layout the shader reads");

    const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
    glGenVertexArrays(1, &m_billboardVao);
    glBindVertexArray(m_billboardVao);
    glGenBuffers(1, &m_billboardCorners);
    glBindBuffer(GL_ARRAY_BUFFER, m_billboardCorners);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    // Per particle (centre and size, colour), and below per UI vertex: from the stream, pointed at when drawn.
    for (GLuint i = 1; i < 3; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribDivisor(i, 1);
    }

    glGenVertexArrays(1, &m_uiVao);
    glBindVertexArray(m_uiVao);
    for (GLuint i = 0; i < 3; ++i) glEnableVertexAttribArray(i);
    glGenVertexArrays(1, &m_copyVao);  // no arrays: the copy's and the sky's triangle come from the vertex ids
    glBindVertexArray(0);

    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &m_whiteTexture);
    glBindTexture(GL_TEXTURE_2D, m_whiteTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // What the mesh shader's shadow sampler reads while no shadows are drawn: one texel, never in shadow.
    m_noShadowMap = DepthTexture(1);
    glGetIntegerv(GL_MAX_SAMPLES, &m_maxSamples);
}

// Makes a depth texture that is sampled by comparison: with GL_LEQUAL a lookup gives 1 where the
// reference depth is not beyond the stored one. Linear filtering lets neighbouring results be
// blended, which softens shadow edges.
GLuint GlRenderer::DepthTexture(int size) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    // All bits set is depth 1.0, the farthest, so any reference up to 1.0 passes as lit. A larger
    // map gets storage alone, since DrawShadowMap clears it before drawing.
    const std::vector<std::uint32_t> far(size_t(size) * size_t(size), 0xFFFFFFFFu);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 size == 1 ? far.data() : nullptr);
    return id;
}

// Gives the mesh of an id, or null for a model that could not be read. Growing m_meshes can move
// its elements, so the pointer holds only until a call with an id beyond the current size. The
// state makes loading a one-time matter: a Failed model is neither tried nor logged again.
const GlRenderer::GpuMesh* GlRenderer::MeshFor(size_t id) {
    if (id >= m_meshes.size()) m_meshes.resize(std::max(id + 1, MeshIdCount()));
    GpuMesh& m = m_meshes[id];
    if (m.state == GpuMesh::State::Ready) return &m;
    if (m.state == GpuMesh::State::Failed) return nullptr;
    // A model's file, read the first time a frame draws it.
    const std::string& name = MeshNameOf(int(id));
    const auto start = std::chrono::steady_clock::now();
    const std::filesystem::path file = m_assetsDir / (name + ".glb");
    MeshData data;
    std::string error;
    if (!LoadModelFile(file, data, error)) {
        m.state = GpuMesh::State::Failed;
        Log::Warning("{0}: the model cannot be read ({1}); the renderers of {2} are not drawn", file.string(), error, name);
        return nullptr;
    }
    UploadMesh(data, m);
    m_modelsLoaded++;
    m_modelLoadSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return &m;
}

// Loads through MeshFor ahead of time, so the first frame that shows a model need not wait for its
// file. Ids below kMeshShapeCount are passed over, as those shapes were built with the renderer.
void GlRenderer::PreloadModels(const std::vector<std::string>& names) {
    for (const std::string& name : names)
        if (const int id = MeshIdOf(name); id >= int(kMeshShapeCount)) MeshFor(size_t(id));
}

// Links on first use and keeps the result in the member passed in, where 0 means not linked yet.
// It also makes the program current, which the glUniform calls that follow depend on.
GLuint GlRenderer::Program(GLuint& program, const char* vertex, const char* fragment, const char* name) {
    if (!program) program = LinkProgram(vertex, fragment, name);
    glUseProgram(program);
    return program;
}

// Gives the off-screen frame the asked size, at least 1 by 1, and does nothing while the size
// stays the same. On a change the texture, renderbuffer and framebuffer names are kept and only
// the storage is new.
void GlRenderer::EnsureFrame(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (m_frameBuffer && width == m_frameWidth && height == m_frameHeight) return;
    if (!m_frameBuffer) {
        glGenFramebuffers(1, &m_frameBuffer);
        glGenTextures(1, &m_colorTexture);
        glGenRenderbuffers(1, &m_depthBuffer);
    }
    glBindTexture(GL_TEXTURE_2D, m_colorTexture);
    // The default minifying filter expects smaller levels, which this texture does not have; left
    // at that it would be incomplete and could not be sampled by the copy.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindRenderbuffer(GL_RENDERBUFFER, m_depthBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, m_frameBuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_colorTexture, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depthBuffer);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        throw WindowError("the off-screen frame of " + std::to_string(width) + "x" + std::to_string(height) +
                          " cannot be made");
    m_frameWidth = width;
    m_frameHeight = height;
    m_msaaSamples = 0;  // made again at the new size when next wanted
}

// Returns the sample count really used, or 0 for drawing straight into the frame. With 8 asked and
// a limit of 4 it gives 4. The size comes from m_frameWidth and m_frameHeight, so EnsureFrame has
// to run first; after a resize it has set m_msaaSamples to 0, which brings new storage here.
int GlRenderer::EnsureMultisampled(int samples) {
    samples = std::min(samples, m_maxSamples);
    if (samples <= 1) return 0;
    if (m_msaaFrameBuffer && samples == m_msaaSamples) return samples;
    if (!m_msaaFrameBuffer) {
        glGenFramebuffers(1, &m_msaaFrameBuffer);
        glGenRenderbuffers(1, &m_msaaColor);
        glGenRenderbuffers(1, &m_msaaDepth);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, m_msaaColor);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, m_frameWidth, m_frameHeight);
    glBindRenderbuffer(GL_RENDERBUFFER, m_msaaDepth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, m_frameWidth, m_frameHeight);
    glBindFramebuffer(GL_FRAMEBUFFER, m_msaaFrameBuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_msaaColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_msaaDepth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        // The context offers no multisampled frame of this kind: drawn without, once said.
        Log::Warning("anti-aliasing with {0} samples is not available here; frames are drawn without it", samples);
        // With a limit of 1, later calls return 0 before they get this far, so the allocation is
        // not tried again every frame.
        m_maxSamples = 1;
        m_msaaSamples = 0;
        return 0;
    }
    m_msaaSamples = samples;
    return samples;
}

void GlRenderer::Draw(const DrawList& list, const Screen& screen, int width, int height) {
    ++m_frame;
    m_stats = {};
    // PackUi scales text by m_frameHeight, so the frame must have its new size before packing
    // starts.
    EnsureFrame(width, height);

    // The whole frame's vertex data goes to the GPU in one write, before the first draw reads any of it.
    m_stream->Begin();
    m_cameraBlocks.resize(list.cameras.size());
    for (size_t i = 0; i < list.cameras.size(); ++i) PackCamera(list.cameras[i], m_cameraBlocks[i]);
    PackUi(list, screen);
    m_stream->Upload();

    // The scene is drawn into a multisampled frame when the quality level asks for one and the context has it,
    // and resolved into the frame; the UI goes straight onto the resolved frame.
    const int samples = list.cameras.empty() ? 0 : EnsureMultisampled(list.antiAliasing);
    m_target = samples > 1 ? m_msaaFrameBuffer : m_frameBuffer;
    glBindFramebuffer(GL_FRAMEBUFFER, m_target);
    glViewport(0, 0, m_frameWidth, m_frameHeight);
    // glClear honours the depth mask: were it off, the clears below would leave the old depths in
    // place.
    glDepthMask(GL_TRUE);
    // Without a camera nothing else would clear the frame, and the last picture would stay under
    // the UI.
    if (list.cameras.empty()) ClearFrame(list.clearColor);
    for (size_t i = 0; i < list.cameras.size(); ++i) DrawCamera(list.cameras[i], m_cameraBlocks[i]);
    // Blitting from a multisampled frame to a plain one resolves the samples, and needs the same
    // size on both sides. Depth is not copied, since the UI is drawn without a depth test.
    if (samples > 1) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_msaaFrameBuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_frameBuffer);
        glBlitFramebuffer(0, 0, m_frameWidth, m_frameHeight, 0, 0, m_frameWidth, m_frameHeight, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, m_frameBuffer);
    }
    m_stats.antiAliasing = samples;
    // The UI batches hold bare texture names, so old texts may only be evicted after this call.
    DrawUi(screen);
    m_stats.uiItems = list.ui.size();
    m_stats.cachedTexts = m_text->CachedCount();
    m_stats.streamBytes = m_stream->FrameBytes();
    m_stats.streamCapacity = m_stream->Capacity();
    m_stats.modelsLoaded = m_modelsLoaded;
    m_stats.modelLoadSeconds = m_modelLoadSeconds;
    // Texts nobody has drawn for a sixth of a second go: a figure that changes every frame (the distance) leaves
    // a text behind every frame, some 100 KB each, and none of them comes back.
    if (m_frame > kTextFrames) m_text->Evict(m_frame - kTextFrames, [](unsigned id) { glDeleteTextures(1, &id); });
    glBindVertexArray(0);
}

void GlRenderer::PackCamera(const CameraView& v, CameraBlocks& blocks) {
    blocks.opaque.resize(v.opaque.size());
    blocks.transparent.resize(v.transparent.size());
    for (size_t s = 0; s < v.opaque.size(); ++s) blocks.opaque[s] = m_stream->Append(v.opaque[s]);
    for (size_t s = 0; s < v.transparent.size(); ++s) blocks.transparent[s] = m_stream->Append(v.transparent[s]);
    blocks.particles = m_stream->Append(v.particles);
}

// A clear covers the whole frame, so m_plainFrame can go back to true even after an earlier camera
// has drawn. Draws that add pixels turn it off again, and CopyToWindow then has to copy the frame.
void GlRenderer::ClearFrame(const glm::vec4& color) {
    glClearColor(color.x, color.y, color.z, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    m_plainFrame = true;
    m_plainColor = color;
}

// Makes one instanced draw for each mesh id that has instances, passing over models that failed to
// load. The index is the mesh id in both vectors. count is false for the shadow pass, which draws
// into another target: the frame stays plain and instances are not counted twice.
void GlRenderer::DrawInstances(const std::vector<std::vector<MeshInstance>>& lists, const std::vector<size_t>& offsets,
                               bool count) {
    for (size_t s = 0; s < lists.size(); ++s) {
        const auto& instances = lists[s];
        if (instances.empty()) continue;
        const GpuMesh* mesh = MeshFor(s);
        if (!mesh) continue;
        glBindVertexArray(mesh->vao);
        // MeshFor may just have uploaded a model and left its vertex buffer bound. The pointers
        // below take the buffer bound at that moment, so the stream is bound again for each mesh.
        glBindBuffer(GL_ARRAY_BUFFER, m_stream->Id());
        // The matrix columns lie at 0, 16, 32 and 48 and the colour at 64, which fills the 80
        // bytes of a MeshInstance.
        for (GLuint i = 0; i < 5; ++i)
            glVertexAttribPointer(2 + i, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                                  reinterpret_cast<void*>(offsets[s] + size_t(i) * 16));
        glDrawElementsInstanced(GL_TRIANGLES, mesh->count, GL_UNSIGNED_INT, nullptr, GLsizei(instances.size()));
        ++m_stats.drawCalls;
        if (count) {
            m_plainFrame = false;
            m_stats.meshInstances += instances.size();
        }
    }
}

// Draws the depth of the camera's opaque shapes as the light sees them; transparent ones are left
// out and cast no shadow. The cameras share one map, so each fills it right before its own shapes
// read it. On return m_target is bound again with the frame's viewport, which the caller relies
// on.
void GlRenderer::DrawShadowMap(const CameraView& v, const CameraBlocks& blocks) {
    if (!m_shadowMap) {
        m_shadowMap = DepthTexture(kShadowMapSize);
        glGenFramebuffers(1, &m_shadowFrameBuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, m_shadowFrameBuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m_shadowMap, 0);
        // With no colour attachment, colour drawing and reading are switched off so that the
        // framebuffer can count as complete.
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            throw WindowError("the shadow map of " + std::to_string(kShadowMapSize) + " texels cannot be made");
    }
    glBindFramebuffer(GL_FRAMEBUFFER, m_shadowFrameBuffer);
    glViewport(0, 0, kShadowMapSize, kShadowMapSize);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Pushed away from the light a little, so lit faces do not shadow themselves.
    glEnable(GL_POLYGON_OFFSET_FILL);
    // The first value grows with the face's slope as seen from the light, where depth errors are
    // largest; the second is a constant step.
    glPolygonOffset(1.5f, 3.f);
    const GLuint shadow = Program(m_shadowProgram, shaders::kShadowVertex, shaders::kShadowFragment, "shadow");
    glUniformMatrix4fv(glGetUniformLocation(shadow, "uLightViewProjection"), 1, GL_FALSE,
                       glm::value_ptr(v.lightViewProjection));
    DrawInstances(v.opaque, blocks.opaque, false);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, m_target);
    glViewport(0, 0, m_frameWidth, m_frameHeight);
    m_stats.shadows = true;
}

// Draws one camera into m_target. The shadow map comes first because it needs a framebuffer and
// viewport of its own. A camera that does not clear the colour draws over what earlier cameras
// left, but with fresh depth, so nothing of theirs can hide it.
void GlRenderer::DrawCamera(const CameraView& v, const CameraBlocks& blocks) {
    bool shapes = false;
    for (const auto& list : v.opaque) shapes = shapes || !list.empty();
    for (const auto& list : v.transparent) shapes = shapes || !list.empty();
    const bool shadows = v.shadows && shapes;
    if (shadows) DrawShadowMap(v, blocks);

    if (v.clear)
        ClearFrame(v.background);
    else
        glClear(GL_DEPTH_BUFFER_BIT);
    const glm::mat4 viewProjection = v.projection * v.view;

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    if (shapes) {
        const GLuint mesh = Program(m_meshProgram, shaders::kMeshVertex, shaders::kMeshFragment, "mesh");
        glUniformMatrix4fv(glGetUniformLocation(mesh, "uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
        glUniformMatrix4fv(glGetUniformLocation(mesh, "uLightViewProjection"), 1, GL_FALSE,
                           glm::value_ptr(v.lightViewProjection));
        glUniform3fv(glGetUniformLocation(mesh, "uLightDirection"), 1, glm::value_ptr(v.lightDirection));
        glUniform3fv(glGetUniformLocation(mesh, "uLightColor"), 1, glm::value_ptr(v.lightColor));
        glUniform1f(glGetUniformLocation(mesh, "uAmbient"), v.ambient);
        glUniform3fv(glGetUniformLocation(mesh, "uEye"), 1, glm::value_ptr(v.position));
        glUniform3fv(glGetUniformLocation(mesh, "uFogColor"), 1, glm::value_ptr(v.fogColor));
        glUniform2f(glGetUniformLocation(mesh, "uFog"), v.fogStart, v.fogEnd);
        glUniform1f(glGetUniformLocation(mesh, "uShadowStrength"), shadows ? v.shadowStrength : 0.f);
        glUniform2f(glGetUniformLocation(mesh, "uShadowTexel"), 1.f / float(kShadowMapSize), 1.f / float(kShadowMapSize));
        glUniform1i(glGetUniformLocation(mesh, "uShadowMap"), 1);
        glActiveTexture(GL_TEXTURE1);
        // The mesh shader's sampler compares depths, so it needs a comparison texture even without
        // shadows; the one-texel map and a strength of 0 serve then.
        glBindTexture(GL_TEXTURE_2D, shadows ? m_shadowMap : m_noShadowMap);
        glActiveTexture(GL_TEXTURE0);
    }

    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    DrawInstances(v.opaque, blocks.opaque, true);
    if (v.sky) {
        // After the opaque shapes, at the far plane: only the pixels nothing covers are filled.
        glEnable(GL_DEPTH_TEST);
        // The cleared depth is 1.0, the far plane itself, so a strict comparison would reject a
        // sky drawn at that depth.
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        glDisable(GL_BLEND);
        const GLuint sky = Program(m_skyProgram, shaders::kSkyVertex, shaders::kSkyFragment, "sky");
        const glm::mat4 inverse = glm::inverse(viewProjection);
        glUniformMatrix4fv(glGetUniformLocation(sky, "uInverseViewProjection"), 1, GL_FALSE, glm::value_ptr(inverse));
        glUniform3fv(glGetUniformLocation(sky, "uSkyTop"), 1, glm::value_ptr(glm::vec3(v.skyTop)));
        glUniform3fv(glGetUniformLocation(sky, "uSkyHorizon"), 1, glm::value_ptr(glm::vec3(v.skyHorizon)));
        glUniform3fv(glGetUniformLocation(sky, "uFogColor"), 1, glm::value_ptr(v.fogColor));
        glBindVertexArray(m_copyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++m_stats.drawCalls;
        m_plainFrame = false;
    }
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    DrawInstances(v.transparent, blocks.transparent, true);

    if (!v.particles.empty()) {
        const GLuint billboard =
            Program(m_billboardProgram, shaders::kBillboardVertex, shaders::kBillboardFragment, "particle");
        glUniformMatrix4fv(glGetUniformLocation(billboard, "uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
        glUniform3fv(glGetUniformLocation(billboard, "uRight"), 1, glm::value_ptr(v.right));
        glUniform3fv(glGetUniformLocation(billboard, "uUp"), 1, glm::value_ptr(v.up));
        glBindVertexArray(m_billboardVao);
        glBindBuffer(GL_ARRAY_BUFFER, m_stream->Id());
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Billboard), reinterpret_cast<void*>(blocks.particles));
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Billboard), reinterpret_cast<void*>(blocks.particles + 16));
        glDrawArraysInstanced(GL_TRIANGLES, 0, 6, GLsizei(v.particles.size()));
        ++m_stats.drawCalls;
        m_plainFrame = false;
        m_stats.particles += v.particles.size();
    }
    if (v.speedLines > 0.f) DrawSpeedLines(v);
    // Left off, the mask would make the next camera's depth clear do nothing.
    glDepthMask(GL_TRUE);
    m_stats.culled += v.culled + v.skipped;
}

void GlRenderer::DrawSpeedLines(const CameraView& v) {
    const GLuint lines = Program(m_speedLinesProgram, shaders::kCopyVertex, shaders::kSpeedLinesFragment, "speed lines");
    glUniform1f(glGetUniformLocation(lines, "uAmount"), v.speedLines);
    glUniform1f(glGetUniformLocation(lines, "uTime"), v.time);
    glUniform2f(glGetUniformLocation(lines, "uSize"), float(m_frameWidth), float(m_frameHeight));
    // The lines cover the whole frame whatever lies in it, so depth is not tested. The next camera
    // switches the test on again.
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(m_copyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++m_stats.drawCalls;
    m_plainFrame = false;
}

// Gives the GPU texture of a picture, uploaded on first use; later changes to its pixels are not
// picked up. A picture that is null, without size or short of pixels gets the white texture: 2 by
// 2 needs 16 bytes. The map is keyed by address, which a new picture can take over from a freed
// one. The weak reference tells the two apart without keeping a picture alive.
GLuint GlRenderer::TextureOf(const std::shared_ptr<const Texture>& texture) {
    if (!texture || texture->width <= 0 || texture->height <= 0 ||
        texture->pixels.size() < size_t(texture->width) * size_t(texture->height) * 4)
        return m_whiteTexture;
    auto it = m_textures.find(texture.get());
    if (it != m_textures.end() && it->second.source.lock() == texture) return it->second.id;
    if (it != m_textures.end()) {
        glDeleteTextures(1, &it->second.id);  // a freed texture whose address came back
        m_textures.erase(it);
    }
    const GLuint id = UploadTexture(texture->width, texture->height, texture->pixels.data());
    m_textures[texture.get()] = {texture, id};
    return id;
}

GLuint GlRenderer::UploadTexture(int width, int height, const void* rgba) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    // Filtering first: a texture whose filter needs no smaller levels is given room for the one it has.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Clamped, so that filtering at a border does not bring in the opposite edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return id;
}

// Turns the UI items into triangles in screen units and into batches for DrawUi. Only neighbours
// with the same texture share a batch, since items must keep their order for later ones to lie on
// top: textures A, A, B, A give three batches.
void GlRenderer::PackUi(const DrawList& list, const Screen& screen) {
    const float sh = float(std::max(screen.Height(), 1));
    // Texts are drawn at the frame's pixel size, so they stay sharp on a window larger than the screen size.
    const float scale = float(m_frameHeight) / sh;
    glActiveTexture(GL_TEXTURE0);
    m_uiVertices.clear();
    m_uiBatches.clear();
    auto quad = [&](GLuint texture, float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                    const glm::vec4& c) {
        if (m_uiBatches.empty() || m_uiBatches.back().texture != texture)
            m_uiBatches.push_back({texture, GLint(m_uiVertices.size()), 0});
        // (u0, v0) at the bottom-left corner, (u1, v1) at the top-right.
        const UiVertex bl{x0, y0, u0, v0, c.x, c.y, c.z, c.w}, br{x1, y0, u1, v0, c.x, c.y, c.z, c.w},
            tr{x1, y1, u1, v1, c.x, c.y, c.z, c.w}, tl{x0, y1, u0, v1, c.x, c.y, c.z, c.w};
        m_uiVertices.insert(m_uiVertices.end(), {bl, br, tr, bl, tr, tl});
        m_uiBatches.back().count += 6;
    };

    for (const UiItem& item : list.ui) {
        const Rect& r = item.rect;
        if (item.kind == UiItem::Kind::Quad) {
            GLuint texture = m_whiteTexture;
            float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
            if (item.texture) {
                texture = TextureOf(item.texture);
                const float tw = float(item.texture->width), th = float(item.texture->height);
                // Texture rows are stored from the top; the sprite's rect counts from the bottom.
                u0 = item.uv.x / tw;
                u1 = (item.uv.x + item.uv.width) / tw;
                // In a texture 256 high, a sprite 32 high at y 64 gets v0 = 192/256 = 0.75 and v1
                // = 160/256 = 0.625.
                v0 = (th - item.uv.y) / th;
                v1 = (th - item.uv.y - item.uv.height) / th;
            }
            quad(texture, r.x, r.y, r.x + r.width, r.y + r.height, u0, v0, u1, v1, item.color);
            continue;
        }
        // With a screen 1080 high and a frame 2160 high the scale is 2, so font size 24 is drawn
        // at 48 pixels. The box is rounded down, so the text is never laid out in more room than
        // its item has.
        const int pixelSize = int(std::lround(float(item.fontSize) * scale));
        RenderedText* t = m_text->Get(item.text, pixelSize, int(std::floor(r.width * scale)), int(std::floor(r.height * scale)),
                                    item.alignment, m_frame);
        if (!t || t->width == 0 || t->height == 0) continue;
        // The first use moves the pixels to the GPU and frees them here; while the text stays
        // cached, later frames find its texture and skip this.
        if (!t->texture) {
            t->texture = UploadTexture(t->width, t->height, t->rgba.data());
            t->rgba.clear();
            t->rgba.shrink_to_fit();
        }
        const float w = float(t->width) / scale, h = float(t->height) / scale;
        const int a = int(item.alignment);
        // Alignment 5 gives column 2 and row 1, right and middle. Screen y grows upwards, so the
        // upper row is the one placed from the top of the box.
        const int column = a % 3, row = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
        float x = column == 0 ? r.x : column == 1 ? r.x + (r.width - w) * 0.5f : r.x + r.width - w;
        float y = row == 0 ? r.y + r.height - h : row == 1 ? r.y + (r.height - h) * 0.5f : r.y;
        // Whole frame pixels, so glyphs are not smeared between two.
        x = std::round(x * scale) / scale;
        // At scale 2, a y of 10.3 is pixel 20.6, which rounds to 21 and goes back as 10.5.
        y = std::round(y * scale) / scale;
        quad(t->texture, x, y, x + w, y + h, 0.f, 1.f, 1.f, 0.f, item.color);
    }
    m_uiBlock = m_stream->Append(m_uiVertices);
}

// Plays the batches back in item order over the resolved frame. PackUi must have run and the
// stream been uploaded before. With no batches it returns early and leaves m_plainFrame as it was.
void GlRenderer::DrawUi(const Screen& screen) {
    if (m_uiBatches.empty()) return;
    const float sw = float(std::max(screen.Width(), 1)), sh = float(std::max(screen.Height(), 1));
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    const GLuint ui = Program(m_uiProgram, shaders::kUiVertex, shaders::kUiFragment, "UI");
    const glm::mat4 projection = glm::ortho(0.f, sw, 0.f, sh, -1.f, 1.f);
    glUniformMatrix4fv(glGetUniformLocation(ui, "uProjection"), 1, GL_FALSE, glm::value_ptr(projection));
    glUniform1i(glGetUniformLocation(ui, "uTexture"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(m_uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_stream->Id());
    // A UiVertex holds 2, 2 and 4 floats, at bytes 0, 8 and 16. The pointers start at m_uiBlock,
    // so batch.first counts from the UI's own block and not from the start of the stream.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(m_uiBlock));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(m_uiBlock + 8));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(m_uiBlock + 16));
    for (const UiBatch& batch : m_uiBatches) {
        glBindTexture(GL_TEXTURE_2D, batch.texture);
        glDrawArrays(GL_TRIANGLES, batch.first, batch.count);
        ++m_stats.drawCalls;
        m_plainFrame = false;
    }
}

void GlRenderer::CopyToWindow(int width, int height) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    if (m_plainFrame) {
        // Nothing but one colour (a loading screen, the first frames): the same clear gives the same pixels.
        glClearColor(m_plainColor.x, m_plainColor.y, m_plainColor.z, 1.f);
        glClear(GL_COLOR_BUFFER_BIT);
        return;
    }
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    const GLuint copy = Program(m_copyProgram, shaders::kCopyVertex, shaders::kCopyFragment, "copy");
    glUniform1i(glGetUniformLocation(copy, "uFrame"), 0);
    // The window may differ in size from the frame, so the shader gets the ratio: a frame 1920
    // wide in a window 960 wide gives 2.
    glUniform2f(glGetUniformLocation(copy, "uScale"), float(m_frameWidth) / float(std::max(width, 1)),
                float(m_frameHeight) / float(std::max(height, 1)));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_colorTexture);
    // The triangle needs no attributes, but a core profile context draws nothing without a vertex
    // array bound.
    glBindVertexArray(m_copyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
}

// Reads the resolved off-screen frame and not the window, so the result does not depend on
// CopyToWindow. Both parameters are outputs and receive the frame's size.
std::vector<std::uint8_t> GlRenderer::ReadPixels(int& width, int& height) const {
    width = m_frameWidth;
    height = m_frameHeight;
    std::vector<std::uint8_t> upside(size_t(width) * size_t(height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_frameBuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, upside.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // OpenGL gives the bottom row first.
    std::vector<std::uint8_t> out(upside.size());
    const size_t row = size_t(width) * 4;
    // With height 3, row 0 comes from row 2, row 1 from itself and row 2 from row 0.
    for (int y = 0; y < height; ++y) std::memcpy(out.data() + size_t(y) * row, upside.data() + size_t(height - 1 - y) * row, row);
    for (size_t i = 3; i < out.size(); i += 4) out[i] = 255;  // the frame is opaque whatever the UI blended
    return out;
}

std::string GlRenderer::Name() const {
    // glGetString gives null when it fails, and a std::string must not be built from a null
    // pointer.
    const GLubyte* name = glGetString(GL_RENDERER);
    return name ? reinterpret_cast<const char*>(name) : "";
}

}  // namespace engine
