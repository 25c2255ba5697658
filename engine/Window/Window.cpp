#include "engine/Window/Window.h"

#include <GL/glew.h>
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Render/Camera.h"
#include "engine/Render/DrawList.h"
#include "engine/UI/Sprite.h"
#include "engine/Window/Meshes.h"
#include "engine/Window/TextRenderer.h"

namespace engine {

namespace {

// ---- shaders ------------------------------------------------------------------------------------------------

const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
layout(location = 6) in vec4 iColor;
uniform mat4 uViewProjection;
out vec3 vNormal;
out vec3 vWorld;
out vec4 vColor;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    // The cofactor matrix carries normals through any scale, flat ones included.
    vec3 c0 = iModel0.xyz, c1 = iModel1.xyz, c2 = iModel2.xyz;
    mat3 cofactor = mat3(cross(c1, c2), cross(c2, c0), cross(c0, c1));
    vNormal = cofactor * aNormal;
    vWorld = world.xyz;
    vColor = iColor;
    gl_Position = uViewProjection * world;
}
)";

const char* kMeshFragment = R"(#version 330 core
in vec3 vNormal;
in vec3 vWorld;
in vec4 vColor;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform float uAmbient;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform vec2 uFog;  // start, end
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    vec3 toEye = uEye - vWorld;
    if (dot(n, toEye) < 0.0) n = -n;  // lit from the side that is seen
    float diffuse = max(dot(n, -uLightDirection), 0.0);
    vec3 lit = vColor.rgb * (vec3(uAmbient) + (1.0 - uAmbient) * diffuse * uLightColor);
    float fog = clamp((length(toEye) - uFog.x) / max(uFog.y - uFog.x, 1e-3), 0.0, 1.0);
    fragColor = vec4(mix(lit, uFogColor, fog), vColor.a);
}
)";

const char* kBillboardVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPositionSize;
layout(location = 2) in vec4 iColor;
uniform mat4 uViewProjection;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vCorner;
out vec4 vColor;
void main() {
    vec3 world = iPositionSize.xyz + (uRight * aCorner.x + uUp * aCorner.y) * iPositionSize.w;
    vCorner = aCorner;
    vColor = iColor;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

const char* kBillboardFragment = R"(#version 330 core
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float edge = 1.0 - smoothstep(0.3, 0.5, length(vCorner));
    if (edge <= 0.0) discard;
    fragColor = vec4(vColor.rgb, vColor.a * edge);
}
)";

const char* kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

const char* kUiFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv) * vColor; }
)";

GLuint Compile(GLenum kind, const char* source, const char* name) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        glDeleteShader(s);
        throw WindowError(std::string("the ") + name + " shader does not compile: " + log);
    }
    return s;
}

GLuint Program(const char* vertex, const char* fragment, const char* name) {
    GLuint v = Compile(GL_VERTEX_SHADER, vertex, name), f = Compile(GL_FRAGMENT_SHADER, fragment, name);
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        throw WindowError(std::string("the ") + name + " shaders do not link: " + log);
    }
    return p;
}

// ---- keys ---------------------------------------------------------------------------------------------------

std::string KeyName(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return std::string(1, char('A' + (k - SDLK_a)));
    if (k >= SDLK_0 && k <= SDLK_9) return "Alpha" + std::string(1, char('0' + (k - SDLK_0)));
    if (k >= SDLK_F1 && k <= SDLK_F12) return "F" + std::to_string(1 + (k - SDLK_F1));
    switch (k) {
        case SDLK_SPACE: return "Space";
        case SDLK_ESCAPE: return "Escape";
        case SDLK_RETURN: return "Return";
        case SDLK_KP_ENTER: return "KeypadEnter";
        case SDLK_TAB: return "Tab";
        case SDLK_BACKSPACE: return "Backspace";
        case SDLK_LEFT: return "LeftArrow";
        case SDLK_RIGHT: return "RightArrow";
        case SDLK_UP: return "UpArrow";
        case SDLK_DOWN: return "DownArrow";
        case SDLK_LSHIFT: return "LeftShift";
        case SDLK_RSHIFT: return "RightShift";
        case SDLK_LCTRL: return "LeftControl";
        case SDLK_RCTRL: return "RightControl";
        case SDLK_LALT: return "LeftAlt";
        case SDLK_RALT: return "RightAlt";
        default: return {};
    }
}

struct UiVertex {
    float x, y, u, v, r, g, b, a;
};

}  // namespace

std::vector<std::string> DefaultFonts(const std::filesystem::path& assetsDir) {
    std::vector<std::string> fonts;
    std::error_code ec;
    const auto main = assetsDir / "Fonts" / "FontMain-CN.ttf";
    if (std::filesystem::exists(main, ec)) fonts.push_back(main.string());
    const char* noto = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
    if (std::filesystem::exists(noto, ec)) fonts.push_back(std::string(noto) + "#2");
    return fonts;
}

// ---- the window ---------------------------------------------------------------------------------------------

struct Window::Impl {
    Engine& engine;
    WindowOptions options;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool vsync = false;
    bool applyingResize = false;
    std::unordered_set<std::string> heldKeys;

    GLuint frameBuffer = 0, colorTexture = 0, depthBuffer = 0;
    int frameWidth = 0, frameHeight = 0;

    GLuint meshProgram = 0, billboardProgram = 0, uiProgram = 0;
    struct GpuMesh {
        GLuint vao = 0, vertices = 0, indices = 0;
        GLsizei count = 0;
    };
    GpuMesh meshes[kMeshShapeCount];
    GLuint instanceBuffer = 0;
    GLuint billboardVao = 0, billboardCorners = 0, billboardInstances = 0;
    GLuint uiVao = 0, uiBuffer = 0, whiteTexture = 0;
    struct CachedTexture {
        std::weak_ptr<const Texture> source;
        GLuint id = 0;
    };
    std::unordered_map<const Texture*, CachedTexture> textures;
    std::unique_ptr<TextRenderer> text;

    DrawList list;
    RenderStats stats;
    std::uint64_t frame = 0;
    std::vector<UiVertex> uiVertices;

    explicit Impl(Engine& e) : engine(e) {}
    ~Impl();
    void CreateContext();
    void CreateResources();
    void EnsureFrame(int width, int height);
    void DrawCamera(const CameraView& view);
    void DrawUi();
    GLuint TextureOf(const std::shared_ptr<const Texture>& texture);
    glm::vec2 ToScreen(int x, int y) const;
    void ReleaseKeys();
};

Window::Impl::~Impl() {
    engine.GetScreen().SetListener(nullptr);
    if (context) {
        SDL_GL_MakeCurrent(window, context);
        if (text) text->Evict(~std::uint64_t(0), [](unsigned id) { glDeleteTextures(1, &id); });
        for (auto& [k, t] : textures) glDeleteTextures(1, &t.id);
        for (auto& m : meshes) {
            glDeleteVertexArrays(1, &m.vao);
            glDeleteBuffers(1, &m.vertices);
            glDeleteBuffers(1, &m.indices);
        }
        GLuint buffers[] = {instanceBuffer, billboardCorners, billboardInstances, uiBuffer};
        glDeleteBuffers(4, buffers);
        GLuint arrays[] = {billboardVao, uiVao};
        glDeleteVertexArrays(2, arrays);
        glDeleteTextures(1, &whiteTexture);
        glDeleteTextures(1, &colorTexture);
        glDeleteRenderbuffers(1, &depthBuffer);
        glDeleteFramebuffers(1, &frameBuffer);
        glDeleteProgram(meshProgram);
        glDeleteProgram(billboardProgram);
        glDeleteProgram(uiProgram);
        text.reset();
        SDL_GL_DeleteContext(context);
    }
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::Impl::CreateContext() {
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw WindowError(std::string("no display to open the window on (") + SDL_GetError() + ")");
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // the window only receives finished frames
    const Screen& screen = engine.GetScreen();
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    if (screen.FullScreen()) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, screen.Width(),
                              screen.Height(), flags);
    if (!window) throw WindowError(std::string("the window cannot be created (") + SDL_GetError() + ")");
    context = SDL_GL_CreateContext(window);
    if (!context) throw WindowError(std::string("no OpenGL 3.3 core context (") + SDL_GetError() + ")");
    SDL_GL_MakeCurrent(window, context);
    glewExperimental = GL_TRUE;
    if (GLenum err = glewInit(); err != GLEW_OK)
        throw WindowError(std::string("OpenGL functions cannot be loaded (") +
                          reinterpret_cast<const char*>(glewGetErrorString(err)) + ")");
    while (glGetError() != GL_NO_ERROR) {
    }  // glewInit on a core context leaves an invalid-enum error behind
    vsync = options.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!options.vsync) SDL_GL_SetSwapInterval(0);
}

void Window::Impl::CreateResources() {
    meshProgram = Program(kMeshVertex, kMeshFragment, "mesh");
    billboardProgram = Program(kBillboardVertex, kBillboardFragment, "particle");
    uiProgram = Program(kUiVertex, kUiFragment, "UI");

    glGenBuffers(1, &instanceBuffer);
    for (size_t s = 0; s < kMeshShapeCount; ++s) {
        const MeshData data = BuildMesh(MeshShape(s));
        GpuMesh& m = meshes[s];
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
        // Per instance: the model matrix's four columns and the colour, straight from MeshInstance.
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        for (GLuint i = 0; i < 5; ++i) {
            glEnableVertexAttribArray(2 + i);
            glVertexAttribPointer(2 + i, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance), reinterpret_cast<void*>(size_t(i) * 16));
            glVertexAttribDivisor(2 + i, 1);
        }
    }
    static_assert(sizeof(MeshInstance) == 80, "the instance layout the shader reads");
    static_assert(sizeof(Billboard) == 32, "the billboard layout the shader reads");

    const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
    glGenVertexArrays(1, &billboardVao);
    glBindVertexArray(billboardVao);
    glGenBuffers(1, &billboardCorners);
    glBindBuffer(GL_ARRAY_BUFFER, billboardCorners);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glGenBuffers(1, &billboardInstances);
    glBindBuffer(GL_ARRAY_BUFFER, billboardInstances);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Billboard), nullptr);
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Billboard), reinterpret_cast<void*>(16));
    glVertexAttribDivisor(2, 1);

    glGenVertexArrays(1, &uiVao);
    glBindVertexArray(uiVao);
    glGenBuffers(1, &uiBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, uiBuffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(8));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(16));
    glBindVertexArray(0);

    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture);
    glBindTexture(GL_TEXTURE_2D, whiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

void Window::Impl::EnsureFrame(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (frameBuffer && width == frameWidth && height == frameHeight) return;
    if (!frameBuffer) {
        glGenFramebuffers(1, &frameBuffer);
        glGenTextures(1, &colorTexture);
        glGenRenderbuffers(1, &depthBuffer);
    }
    glBindTexture(GL_TEXTURE_2D, colorTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        throw WindowError("the off-screen frame of " + std::to_string(width) + "x" + std::to_string(height) +
                          " cannot be made");
    frameWidth = width;
    frameHeight = height;
}

glm::vec2 Window::Impl::ToScreen(int x, int y) const {
    int w = 1, h = 1;
    SDL_GetWindowSize(window, &w, &h);
    const Screen& s = engine.GetScreen();
    return {(float(x) + 0.5f) * float(s.Width()) / float(std::max(w, 1)),
            (float(h) - float(y) - 0.5f) * float(s.Height()) / float(std::max(h, 1))};
}

void Window::Impl::ReleaseKeys() {
    for (const std::string& k : heldKeys) engine.GetInput().QueueKey(k, false);
    heldKeys.clear();
}

void Window::Impl::DrawCamera(const CameraView& v) {
    if (v.clear) {
        glClearColor(v.background.x, v.background.y, v.background.z, 1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    const glm::mat4 viewProjection = v.projection * v.view;
    const float farPlane = v.camera ? v.camera->farClipPlane : 1000.f;

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glUseProgram(meshProgram);
    glUniformMatrix4fv(glGetUniformLocation(meshProgram, "uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3fv(glGetUniformLocation(meshProgram, "uLightDirection"), 1, glm::value_ptr(v.lightDirection));
    glUniform3fv(glGetUniformLocation(meshProgram, "uLightColor"), 1, glm::value_ptr(v.lightColor));
    glUniform1f(glGetUniformLocation(meshProgram, "uAmbient"), v.ambient);
    glUniform3fv(glGetUniformLocation(meshProgram, "uEye"), 1, glm::value_ptr(v.position));
    glUniform3f(glGetUniformLocation(meshProgram, "uFogColor"), v.background.x, v.background.y, v.background.z);
    // Things fade into the background colour towards the far plane, so culling there does not show.
    glUniform2f(glGetUniformLocation(meshProgram, "uFog"), farPlane * 0.6f, farPlane);

    auto drawShapes = [&](const std::array<std::vector<MeshInstance>, kMeshShapeCount>& lists) {
        for (size_t s = 0; s < kMeshShapeCount; ++s) {
            const auto& instances = lists[s];
            if (instances.empty()) continue;
            glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instances.size() * sizeof(MeshInstance)), instances.data(), GL_STREAM_DRAW);
            glBindVertexArray(meshes[s].vao);
            glDrawElementsInstanced(GL_TRIANGLES, meshes[s].count, GL_UNSIGNED_SHORT, nullptr, GLsizei(instances.size()));
            ++stats.drawCalls;
            stats.meshInstances += instances.size();
        }
    };
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    drawShapes(v.opaque);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    drawShapes(v.transparent);

    if (!v.particles.empty()) {
        glUseProgram(billboardProgram);
        glUniformMatrix4fv(glGetUniformLocation(billboardProgram, "uViewProjection"), 1, GL_FALSE,
                           glm::value_ptr(viewProjection));
        glUniform3fv(glGetUniformLocation(billboardProgram, "uRight"), 1, glm::value_ptr(v.right));
        glUniform3fv(glGetUniformLocation(billboardProgram, "uUp"), 1, glm::value_ptr(v.up));
        glBindBuffer(GL_ARRAY_BUFFER, billboardInstances);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.particles.size() * sizeof(Billboard)), v.particles.data(), GL_STREAM_DRAW);
        glBindVertexArray(billboardVao);
        glDrawArraysInstanced(GL_TRIANGLES, 0, 6, GLsizei(v.particles.size()));
        ++stats.drawCalls;
        stats.particles += v.particles.size();
    }
    glDepthMask(GL_TRUE);
    stats.culled += v.culled;
}

GLuint Window::Impl::TextureOf(const std::shared_ptr<const Texture>& texture) {
    if (!texture || texture->width <= 0 || texture->height <= 0 ||
        texture->pixels.size() < size_t(texture->width) * size_t(texture->height) * 4)
        return whiteTexture;
    auto it = textures.find(texture.get());
    if (it != textures.end() && it->second.source.lock() == texture) return it->second.id;
    if (it != textures.end()) {
        glDeleteTextures(1, &it->second.id);  // a freed texture whose address came back
        textures.erase(it);
    }
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width, texture->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texture->pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    textures[texture.get()] = {texture, id};
    return id;
}

void Window::Impl::DrawUi() {
    const Screen& screen = engine.GetScreen();
    const float sw = float(std::max(screen.Width(), 1)), sh = float(std::max(screen.Height(), 1));
    // Texts are drawn at the frame's pixel size, so they stay sharp on a window larger than the screen size.
    const float scale = float(frameHeight) / sh;
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(uiProgram);
    const glm::mat4 projection = glm::ortho(0.f, sw, 0.f, sh, -1.f, 1.f);
    glUniformMatrix4fv(glGetUniformLocation(uiProgram, "uProjection"), 1, GL_FALSE, glm::value_ptr(projection));
    glUniform1i(glGetUniformLocation(uiProgram, "uTexture"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(uiVao);

    uiVertices.clear();
    GLuint batchTexture = 0;
    auto flush = [&] {
        if (uiVertices.empty()) return;
        glBindTexture(GL_TEXTURE_2D, batchTexture);
        glBindBuffer(GL_ARRAY_BUFFER, uiBuffer);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(uiVertices.size() * sizeof(UiVertex)), uiVertices.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(uiVertices.size()));
        ++stats.drawCalls;
        uiVertices.clear();
    };
    auto quad = [&](GLuint texture, float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                    const glm::vec4& c) {
        if (texture != batchTexture) {
            flush();
            batchTexture = texture;
        }
        // (u0, v0) at the bottom-left corner, (u1, v1) at the top-right.
        const UiVertex bl{x0, y0, u0, v0, c.x, c.y, c.z, c.w}, br{x1, y0, u1, v0, c.x, c.y, c.z, c.w},
            tr{x1, y1, u1, v1, c.x, c.y, c.z, c.w}, tl{x0, y1, u0, v1, c.x, c.y, c.z, c.w};
        uiVertices.insert(uiVertices.end(), {bl, br, tr, bl, tr, tl});
    };

    for (const UiItem& item : list.ui) {
        const Rect& r = item.rect;
        if (item.kind == UiItem::Kind::Quad) {
            GLuint texture = whiteTexture;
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
        RenderedText* t = text->Get(item.text, pixelSize, int(std::floor(r.width * scale)), int(std::floor(r.height * scale)),
                                    item.alignment, frame);
        if (!t || t->width == 0 || t->height == 0) continue;
        if (!t->texture) {
            glGenTextures(1, &t->texture);
            glBindTexture(GL_TEXTURE_2D, t->texture);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width, t->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, t->rgba.data());
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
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
    flush();
    stats.uiItems = list.ui.size();
}

// ---- public -------------------------------------------------------------------------------------------------

Window::Window(std::unique_ptr<Impl> impl) : m(std::move(impl)) {}
Window::~Window() = default;

std::unique_ptr<Window> Window::Open(Engine& engine, const WindowOptions& options) {
    auto impl = std::make_unique<Impl>(engine);
    impl->options = options;
    if (impl->options.fonts.empty()) impl->options.fonts = DefaultFonts(engine.Options().assetsDir);
    impl->text = std::make_unique<TextRenderer>(impl->options.fonts);
    impl->CreateContext();
    impl->CreateResources();
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl->window, &w, &h);
    impl->EnsureFrame(w, h);
    Impl* p = impl.get();
    engine.GetScreen().SetListener([p](int width, int height, bool fullScreen) {
        if (p->applyingResize) return;
        SDL_SetWindowFullscreen(p->window, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        if (!fullScreen) SDL_SetWindowSize(p->window, width, height);
    });
    return std::unique_ptr<Window>(new Window(std::move(impl)));
}

bool Window::PumpEvents() {
    Input& input = m->engine.GetInput();
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: open = false; break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                if (e.key.repeat) break;
                const std::string name = KeyName(e.key.keysym.sym);
                if (name.empty()) break;
                const bool down = e.type == SDL_KEYDOWN;
                if (down)
                    m->heldKeys.insert(name);
                else
                    m->heldKeys.erase(name);
                input.QueueKey(name, down);
                break;
            }
            case SDL_MOUSEMOTION: {
                const glm::vec2 p = m->ToScreen(e.motion.x, e.motion.y);
                input.QueuePointerMove(p.x, p.y);
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                const int button = e.button.button == SDL_BUTTON_LEFT    ? 0
                                   : e.button.button == SDL_BUTTON_RIGHT ? 1
                                   : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                          : -1;
                if (button < 0) break;
                const glm::vec2 p = m->ToScreen(e.button.x, e.button.y);
                input.QueuePointerMove(p.x, p.y);
                input.QueuePointerButton(button, e.type == SDL_MOUSEBUTTONDOWN);
                break;
            }
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) m->ReleaseKeys();
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED &&
                    !(SDL_GetWindowFlags(m->window) & SDL_WINDOW_FULLSCREEN_DESKTOP)) {
                    // The player resized the window: the screen follows, and the UI lays itself out again.
                    m->applyingResize = true;
                    m->engine.GetScreen().SetResolution(e.window.data1, e.window.data2, false);
                    m->applyingResize = false;
                }
                break;
            default: break;
        }
    }
    return open;
}

void Window::Draw() {
    ++m->frame;
    m->stats = {};
    CollectScene(m->list);
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m->window, &w, &h);
    m->EnsureFrame(w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, m->frameBuffer);
    glViewport(0, 0, m->frameWidth, m->frameHeight);
    glDepthMask(GL_TRUE);
    if (m->list.cameras.empty()) {
        const glm::vec4& c = m->list.clearColor;
        glClearColor(c.x, c.y, c.z, 1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (const CameraView& view : m->list.cameras) m->DrawCamera(view);
    m->DrawUi();
    m->stats.cachedTexts = m->text->CachedCount();
    // Texts nobody has drawn for two seconds or so go.
    if (m->frame > 120) m->text->Evict(m->frame - 120, [](unsigned id) { glDeleteTextures(1, &id); });
    glBindVertexArray(0);
}

void Window::Present() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m->window, &w, &h);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m->frameBuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
    glBlitFramebuffer(0, 0, m->frameWidth, m->frameHeight, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    SDL_GL_SwapWindow(m->window);
}

bool Window::VsyncActive() const { return m->vsync; }

void Window::Size(int& width, int& height) const { SDL_GetWindowSize(m->window, &width, &height); }

std::vector<std::uint8_t> Window::ReadPixels(int& width, int& height) const {
    width = m->frameWidth;
    height = m->frameHeight;
    std::vector<std::uint8_t> upside(size_t(width) * size_t(height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m->frameBuffer);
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

void Window::SaveScreenshot(const std::filesystem::path& file) const {
    int w = 0, h = 0;
    std::vector<std::uint8_t> pixels = ReadPixels(w, h);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) throw WindowError(std::string("the screenshot cannot be made (") + SDL_GetError() + ")");
    const int result = IMG_SavePNG(s, file.string().c_str());
    SDL_FreeSurface(s);
    if (result != 0) throw WindowError("the screenshot cannot be written to " + file.string() + " (" + IMG_GetError() + ")");
}

const RenderStats& Window::Stats() const { return m->stats; }
const DrawList& Window::LastDrawList() const { return m->list; }

std::string Window::RendererName() const {
    const GLubyte* name = glGetString(GL_RENDERER);
    return name ? reinterpret_cast<const char*>(name) : "";
}

}  // namespace engine
