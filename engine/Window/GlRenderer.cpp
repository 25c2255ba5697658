#include "engine/Window/GlRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/Render/Camera.h"
#include "engine/Render/DrawList.h"
#include "engine/Screen.h"
#include "engine/UI/Sprite.h"
#include "engine/Window/Meshes.h"
#include "engine/Window/Shaders.h"

namespace engine {

GlRenderer::GlRenderer(std::unique_ptr<TextRenderer> text) : m_text(std::move(text)) {
    try {
        CreateResources();
    } catch (...) {
        Release();
        throw;
    }
}

GlRenderer::~GlRenderer() { Release(); }

void GlRenderer::Release() {
    if (m_text) m_text->Evict(~std::uint64_t(0), [](unsigned id) { glDeleteTextures(1, &id); });
    for (auto& [k, t] : m_textures) glDeleteTextures(1, &t.id);
    m_textures.clear();
    for (auto& m : m_meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vertices);
        glDeleteBuffers(1, &m.indices);
        m = {};
    }
    m_stream.reset();
    glDeleteBuffers(1, &m_billboardCorners);
    GLuint arrays[] = {m_billboardVao, m_uiVao, m_copyVao};
    glDeleteVertexArrays(3, arrays);
    glDeleteTextures(1, &m_whiteTexture);
    glDeleteTextures(1, &m_colorTexture);
    glDeleteRenderbuffers(1, &m_depthBuffer);
    glDeleteFramebuffers(1, &m_frameBuffer);
    glDeleteProgram(m_meshProgram);
    glDeleteProgram(m_billboardProgram);
    glDeleteProgram(m_uiProgram);
    glDeleteProgram(m_copyProgram);
    glDeleteProgram(m_speedLinesProgram);
    m_billboardCorners = 0;
    m_billboardVao = m_uiVao = m_copyVao = m_whiteTexture = m_colorTexture = m_depthBuffer = m_frameBuffer = 0;
    m_meshProgram = m_billboardProgram = m_uiProgram = m_copyProgram = m_speedLinesProgram = 0;
    m_text.reset();
}

void GlRenderer::CreateResources() {
    m_stream = std::make_unique<StreamBuffer>();
    for (size_t s = 0; s < kMeshShapeCount; ++s) {
        const MeshData data = BuildMesh(MeshShape(s));
        GpuMesh& m = m_meshes[s];
        glGenVertexArrays(1, &m.vao);
        glBindVertexArray(m.vao);
        glGenBuffers(1, &m.vertices);
        glBindBuffer(GL_ARRAY_BUFFER, m.vertices);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(float)), data.vertices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
        glGenBuffers(1, &m.indices);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(std::uint16_t)), data.indices.data(),
                     GL_STATIC_DRAW);
        m.count = GLsizei(data.indices.size());
        // Per instance: the model matrix's four columns and the colour, straight from MeshInstance; each draw
        // points them at its block of the stream.
        for (GLuint i = 0; i < 5; ++i) {
            glEnableVertexAttribArray(2 + i);
            glVertexAttribDivisor(2 + i, 1);
        }
    }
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
    glGenVertexArrays(1, &m_copyVao);  // no arrays: the copy's triangle comes from the vertex ids
    glBindVertexArray(0);

    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &m_whiteTexture);
    glBindTexture(GL_TEXTURE_2D, m_whiteTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
}

GLuint GlRenderer::Program(GLuint& program, const char* vertex, const char* fragment, const char* name) {
    if (!program) program = LinkProgram(vertex, fragment, name);
    glUseProgram(program);
    return program;
}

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
}

void GlRenderer::Draw(const DrawList& list, const Screen& screen, int width, int height) {
    ++m_frame;
    m_stats = {};
    EnsureFrame(width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, m_frameBuffer);
    glViewport(0, 0, m_frameWidth, m_frameHeight);

    // The whole frame's vertex data goes to the GPU in one write, before the first draw reads any of it.
    m_stream->Begin();
    m_cameraBlocks.resize(list.cameras.size());
    for (size_t i = 0; i < list.cameras.size(); ++i) PackCamera(list.cameras[i], m_cameraBlocks[i]);
    PackUi(list, screen);
    m_stream->Upload();

    glDepthMask(GL_TRUE);
    if (list.cameras.empty()) ClearFrame(list.clearColor);
    for (size_t i = 0; i < list.cameras.size(); ++i) DrawCamera(list.cameras[i], m_cameraBlocks[i]);
    DrawUi(screen);
    m_stats.uiItems = list.ui.size();
    m_stats.cachedTexts = m_text->CachedCount();
    m_stats.streamBytes = m_stream->FrameBytes();
    m_stats.streamCapacity = m_stream->Capacity();
    // Texts nobody has drawn for a sixth of a second go: a figure that changes every frame (the distance) leaves
    // a text behind every frame, some 100 KB each, and none of them comes back.
    if (m_frame > kTextFrames) m_text->Evict(m_frame - kTextFrames, [](unsigned id) { glDeleteTextures(1, &id); });
    glBindVertexArray(0);
}

void GlRenderer::PackCamera(const CameraView& v, CameraBlocks& blocks) {
    for (size_t s = 0; s < kMeshShapeCount; ++s) {
        blocks.opaque[s] = m_stream->Append(v.opaque[s]);
        blocks.transparent[s] = m_stream->Append(v.transparent[s]);
    }
    blocks.particles = m_stream->Append(v.particles);
}

void GlRenderer::ClearFrame(const glm::vec4& color) {
    glClearColor(color.x, color.y, color.z, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    m_plainFrame = true;
    m_plainColor = color;
}

void GlRenderer::DrawCamera(const CameraView& v, const CameraBlocks& blocks) {
    if (v.clear)
        ClearFrame(v.background);
    else
        glClear(GL_DEPTH_BUFFER_BIT);
    const glm::mat4 viewProjection = v.projection * v.view;
    const float farPlane = v.camera ? v.camera->farClipPlane : 1000.f;

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    bool shapes = false;
    for (size_t s = 0; s < kMeshShapeCount; ++s) shapes = shapes || !v.opaque[s].empty() || !v.transparent[s].empty();
    if (shapes) {
        const GLuint mesh = Program(m_meshProgram, shaders::kMeshVertex, shaders::kMeshFragment, "mesh");
        glUniformMatrix4fv(glGetUniformLocation(mesh, "uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
        glUniform3fv(glGetUniformLocation(mesh, "uLightDirection"), 1, glm::value_ptr(v.lightDirection));
        glUniform3fv(glGetUniformLocation(mesh, "uLightColor"), 1, glm::value_ptr(v.lightColor));
        glUniform1f(glGetUniformLocation(mesh, "uAmbient"), v.ambient);
        glUniform3fv(glGetUniformLocation(mesh, "uEye"), 1, glm::value_ptr(v.position));
        glUniform3f(glGetUniformLocation(mesh, "uFogColor"), v.background.x, v.background.y, v.background.z);
        // Things fade into the background colour towards the far plane, so culling there does not show.
        glUniform2f(glGetUniformLocation(mesh, "uFog"), farPlane * 0.6f, farPlane);
    }

    glBindBuffer(GL_ARRAY_BUFFER, m_stream->Id());
    auto drawShapes = [&](const std::array<std::vector<MeshInstance>, kMeshShapeCount>& lists, const size_t* offsets) {
        for (size_t s = 0; s < kMeshShapeCount; ++s) {
            const auto& instances = lists[s];
            if (instances.empty()) continue;
            glBindVertexArray(m_meshes[s].vao);
            for (GLuint i = 0; i < 5; ++i)
                glVertexAttribPointer(2 + i, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                                      reinterpret_cast<void*>(offsets[s] + size_t(i) * 16));
            glDrawElementsInstanced(GL_TRIANGLES, m_meshes[s].count, GL_UNSIGNED_SHORT, nullptr, GLsizei(instances.size()));
            ++m_stats.drawCalls;
            m_plainFrame = false;
            m_stats.meshInstances += instances.size();
        }
    };
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    drawShapes(v.opaque, blocks.opaque);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    drawShapes(v.transparent, blocks.transparent);

    if (!v.particles.empty()) {
        const GLuint billboard =
            Program(m_billboardProgram, shaders::kBillboardVertex, shaders::kBillboardFragment, "particle");
        glUniformMatrix4fv(glGetUniformLocation(billboard, "uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
        glUniform3fv(glGetUniformLocation(billboard, "uRight"), 1, glm::value_ptr(v.right));
        glUniform3fv(glGetUniformLocation(billboard, "uUp"), 1, glm::value_ptr(v.up));
        glBindVertexArray(m_billboardVao);
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Billboard), reinterpret_cast<void*>(blocks.particles));
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Billboard), reinterpret_cast<void*>(blocks.particles + 16));
        glDrawArraysInstanced(GL_TRIANGLES, 0, 6, GLsizei(v.particles.size()));
        ++m_stats.drawCalls;
        m_plainFrame = false;
        m_stats.particles += v.particles.size();
    }
    if (v.speedLines > 0.f) DrawSpeedLines(v);
    glDepthMask(GL_TRUE);
    m_stats.culled += v.culled + v.skipped;
}

void GlRenderer::DrawSpeedLines(const CameraView& v) {
    const GLuint lines = Program(m_speedLinesProgram, shaders::kCopyVertex, shaders::kSpeedLinesFragment, "speed lines");
    glUniform1f(glGetUniformLocation(lines, "uAmount"), v.speedLines);
    glUniform1f(glGetUniformLocation(lines, "uTime"), v.time);
    glUniform2f(glGetUniformLocation(lines, "uSize"), float(m_frameWidth), float(m_frameHeight));
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(m_copyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++m_stats.drawCalls;
    m_plainFrame = false;
}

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
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return id;
}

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
                v0 = (th - item.uv.y) / th;
                v1 = (th - item.uv.y - item.uv.height) / th;
            }
            quad(texture, r.x, r.y, r.x + r.width, r.y + r.height, u0, v0, u1, v1, item.color);
            continue;
        }
        const int pixelSize = int(std::lround(float(item.fontSize) * scale));
        RenderedText* t = m_text->Get(item.text, pixelSize, int(std::floor(r.width * scale)), int(std::floor(r.height * scale)),
                                    item.alignment, m_frame);
        if (!t || t->width == 0 || t->height == 0) continue;
        if (!t->texture) {
            t->texture = UploadTexture(t->width, t->height, t->rgba.data());
            t->rgba.clear();
            t->rgba.shrink_to_fit();
        }
        const float w = float(t->width) / scale, h = float(t->height) / scale;
        const int a = int(item.alignment);
        const int column = a % 3, row = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
        float x = column == 0 ? r.x : column == 1 ? r.x + (r.width - w) * 0.5f : r.x + r.width - w;
        float y = row == 0 ? r.y + r.height - h : row == 1 ? r.y + (r.height - h) * 0.5f : r.y;
        // Whole frame pixels, so glyphs are not smeared between two.
        x = std::round(x * scale) / scale;
        y = std::round(y * scale) / scale;
        quad(t->texture, x, y, x + w, y + h, 0.f, 1.f, 1.f, 0.f, item.color);
    }
    m_uiBlock = m_stream->Append(m_uiVertices);
}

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
    glUniform2f(glGetUniformLocation(copy, "uScale"), float(m_frameWidth) / float(std::max(width, 1)),
                float(m_frameHeight) / float(std::max(height, 1)));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_colorTexture);
    glBindVertexArray(m_copyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
}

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
    for (int y = 0; y < height; ++y) std::memcpy(out.data() + size_t(y) * row, upside.data() + size_t(height - 1 - y) * row, row);
    for (size_t i = 3; i < out.size(); i += 4) out[i] = 255;  // the frame is opaque whatever the UI blended
    return out;
}

std::string GlRenderer::Name() const {
    const GLubyte* name = glGetString(GL_RENDERER);
    return name ? reinterpret_cast<const char*>(name) : "";
}

}  // namespace engine
