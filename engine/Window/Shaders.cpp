/*
 * Holds the GLSL sources and links pairs of them into programs. LinkProgram asks CurrentGlApi for
 * the kind of context, compiles both stages with the matching preamble and links them; a failure
 * deletes the GL objects it made and throws WindowError. The sources fix their attribute
 * locations, so the code that sets up vertex attributes must use the same numbers. A context must
 * be current for anything that calls GL.
 */
#include "engine/Window/Shaders.h"

#include <cstring>
#include <string>

#include "engine/Window/Window.h"

namespace engine {

namespace shaders {

// Every source below is written in the part of GLSL that both GLSL 3.30 and GLSL ES 3.00 accept, without its
// #version line: LinkProgram puts the one of the current context in front.

const char* const kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
layout(location = 6) in vec4 iColor;
layout(location = 7) in vec3 aColor;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
out vec3 vNormal;
out vec3 vWorld;
out vec4 vColor;
out vec4 vShadow;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    // The cofactor matrix carries normals through any scale, flat ones included.
    vec3 c0 = iModel0.xyz, c1 = iModel1.xyz, c2 = iModel2.xyz;
    mat3 cofactor = mat3(cross(c1, c2), cross(c2, c0), cross(c0, c1));
    vNormal = cofactor * aNormal;
    vWorld = world.xyz;
    vColor = vec4(iColor.rgb * aColor, iColor.a);
    vShadow = uLightViewProjection * world;
    gl_Position = uViewProjection * world;
}
)";

// uLightDirection is the way the light travels, hence its negation. Lit maps the light-space
// position to 0..1 and treats points outside the map as lit. The bias runs from 0.0008 facing the
// light to 0.0023 edge on. With strength 0.6 and two of four taps lit, it returns 1 - 0.6 * 0.5 =
// 0.7. Only the diffuse part is shadowed, so ambient light remains. The normal is turned towards
// the eye before Lit, because both bias and diffuse depend on it. Fog from 50 to 150 is half mixed
// in at distance 100; the 1e-3 floor avoids dividing by zero when start equals end.
const char* const kMeshFragment = R"(
in vec3 vNormal;
in vec3 vWorld;
in vec4 vColor;
in vec4 vShadow;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform float uAmbient;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform vec2 uFog;  // start, end
uniform float uShadowStrength;  // 0: no shadows drawn
uniform vec2 uShadowTexel;
uniform highp sampler2DShadow uShadowMap;
out vec4 fragColor;
float Lit(vec3 n) {
    if (uShadowStrength <= 0.0) return 1.0;
    vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    // Less bias where the light meets the face head on; four compared taps soften the edge.
    float bias = 0.0008 + 0.0015 * (1.0 - clamp(dot(n, -uLightDirection), 0.0, 1.0));
    float z = p.z - bias;
    float sum = texture(uShadowMap, vec3(p.xy + vec2(-0.5, -0.5) * uShadowTexel, z)) +
                texture(uShadowMap, vec3(p.xy + vec2(0.5, -0.5) * uShadowTexel, z)) +
                texture(uShadowMap, vec3(p.xy + vec2(-0.5, 0.5) * uShadowTexel, z)) +
                texture(uShadowMap, vec3(p.xy + vec2(0.5, 0.5) * uShadowTexel, z));
    return 1.0 - uShadowStrength * (1.0 - sum * 0.25);
}
void main() {
    vec3 n = normalize(vNormal);
    vec3 toEye = uEye - vWorld;
    if (dot(n, toEye) < 0.0) n = -n;  // lit from the side that is seen
    float diffuse = max(dot(n, -uLightDirection), 0.0) * Lit(n);
    vec3 lit = vColor.rgb * (vec3(uAmbient) + (1.0 - uAmbient) * diffuse * uLightColor);
    float fog = clamp((length(toEye) - uFog.x) / max(uFog.y - uFog.x, 1e-3), 0.0, 1.0);
    fragColor = vec4(mix(lit, uFogColor, fog), vColor.a);
}
)";

// Position and matrix use the locations of kMeshVertex, so the same buffers can feed both. The
// transform must match the one behind vShadow there, or the depths compared in Lit would not line
// up.
const char* const kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
uniform mat4 uLightViewProjection;
void main() { gl_Position = uLightViewProjection * (mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0)); }
)";

// The colour carries no information; the depth written by the rasteriser is what the shadow map
// needs.
const char* const kShadowFragment = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// The corners come from gl_VertexID alone, so a draw of three vertices needs no vertex buffer: ids
// 0, 1, 2 give (0, 0), (2, 0), (0, 2) before scaling. With the default depth range the depth is
// exactly 1, so against a buffer cleared to 1 a strict less-than test would reject the sky.
const char* const kSkyVertex = R"(
out vec2 vNdc;
void main() {
    // One triangle over the whole frame: (-1, -1), (3, -1), (-1, 3), at the far plane.
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vNdc = corner * 2.0 - 1.0;
    gl_Position = vec4(vNdc, 1.0, 1.0);
}
)";

// Unprojects the pixel on the near and the far plane; the difference is the view ray, so the
// matrix must be the inverse of the one the scene is drawn with. The 0.6 power brings in the top
// colour early: at dir.y = 0.1 the mix is already about 0.25. Below the horizon the fog colour is
// reached at dir.y = -0.125.
const char* const kSkyFragment = R"(
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
    vec4 nearPoint = uInverseViewProjection * vec4(vNdc, -1.0, 1.0);
    vec4 farPoint = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w);
    // Up from the horizon the sky deepens; below it, the fog the distance ends in.
    float up = clamp(dir.y, 0.0, 1.0);
    vec3 sky = mix(uSkyHorizon, uSkyTop, pow(up, 0.6));
    fragColor = vec4(dir.y >= 0.0 ? sky : mix(uSkyHorizon, uFogColor, clamp(-dir.y * 8.0, 0.0, 1.0)), 1.0);
}
)";

// The quad is spanned in world space by uRight and uUp, which should be the camera's unit axes for
// w to be a true size. Corners at plus and minus 0.5 fit the round fade in kBillboardFragment,
// making w the diameter.
const char* const kBillboardVertex = R"(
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

// Opaque up to 0.3 from the centre, half clear at 0.4 and gone at 0.5. The discard keeps the empty
// corners from writing anything, depth included.
const char* const kBillboardFragment = R"(
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float edge = 1.0 - smoothstep(0.3, 0.5, length(vCorner));
    if (edge <= 0.0) discard;
    fragColor = vec4(vColor.rgb, vColor.a * edge);
}
)";

const char* const kUiVertex = R"(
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

// White texels take on the vertex colour, so one white text image can be drawn in any colour.
const char* const kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv) * vColor; }
)";

// Passes nothing on, since the fragment shaders for this triangle work from gl_FragCoord.
const char* const kCopyVertex = R"(
void main() {
    // One triangle over the whole window: (-1, -1), (3, -1), (-1, 3).
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

// texelFetch reads one texel without filtering. Pixel centres lie at .5 and the conversion cuts
// the fraction: (10.5, 20.5) reads texel (10, 20) at scale 1 and (21, 41) at scale 2.
const char* const kCopyFragment = R"(
uniform sampler2D uFrame;
uniform vec2 uScale;  // frame pixels per window pixel
out vec4 fragColor;
void main() { fragColor = texelFetch(uFrame, ivec2(gl_FragCoord.xy * uScale), 0); }
)";

// Splits the view into 150 sectors of 2.4 degrees. Hashes of the sector number fix each ray's
// width, speed and phase, and whether it shows at all, so a ray keeps its character from frame to
// frame. The head runs from radius 0.2 to 1.3 with a tail 0.3 long; the height of the frame spans
// -0.5 to 0.5. Nothing shows within 0.2 of the middle, and alpha peaks at 0.55, so blending must
// be on.
const char* const kSpeedLinesFragment = R"(
// Thin streaks on rays out of the middle of the view, each running outwards on a cycle of its own; drawn over the
// scene with its alpha. Only what both desktop GLSL and GLSL ES 3.00 accept.
uniform float uAmount;  // 0..1
uniform float uTime;    // seconds
uniform vec2 uSize;     // the frame in pixels
out vec4 fragColor;
float hash(float n) { return fract(sin(n) * 43758.5453); }
void main() {
    vec2 p = (gl_FragCoord.xy / uSize - 0.5) * vec2(uSize.x / uSize.y, 1.0);
    float r = length(p);
    float rays = 150.0;
    float a = (atan(p.y, p.x) / 6.2831853 + 0.5) * rays;
    float ray = floor(a);
    float seed = hash(ray + 1.0);
    float across = abs(fract(a) - 0.5);
    float line = 1.0 - smoothstep(0.0, 0.08 + 0.12 * hash(ray + 7.0), across);
    float head = mix(0.2, 1.3, fract(uTime * (0.9 + 0.8 * seed) + seed * 5.0));
    float streak = smoothstep(head - 0.3, head, r) * (1.0 - smoothstep(head, head + 0.015, r));
    float shown = step(0.45, hash(ray + 13.0));
    float clearMiddle = smoothstep(0.2, 0.5, r);
    fragColor = vec4(1.0, 1.0, 1.0, line * streak * shown * clearMiddle * uAmount * 0.55);
}
)";

}  // namespace shaders

GlApi CurrentGlApi() {
    // glGetString gives null when it fails, for instance without a current context; that case
    // counts as Core.
    const GLubyte* version = glGetString(GL_VERSION);
    return version && std::strncmp(reinterpret_cast<const char*>(version), "OpenGL ES", 9) == 0 ? GlApi::Es : GlApi::Core;
}

// GLSL allows only white space and comments before #version, so this text has to be the first
// string of the source.
const char* ShaderPreamble(GlApi api) {
    // ES wants a precision for floats in fragment shaders; high precision everywhere keeps both APIs' pixels alike.
    return api == GlApi::Es ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
}

namespace {

GLuint Compile(GLenum kind, const char* preamble, const char* source, const char* name) {
    GLuint s = glCreateShader(kind);
    // GL joins the two strings itself; the null length array says that both end in a zero byte.
    const char* parts[] = {preamble, source};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // The log has to be read before the shader is deleted; text beyond the buffer is cut off.
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        glDeleteShader(s);
        throw WindowError(std::string("the ") + name + " shader does not compile: " + log);
    }
    return s;
}

}  // namespace

GLuint LinkProgram(const char* vertex, const char* fragment, const char* name) {
    const char* preamble = ShaderPreamble(CurrentGlApi());
    GLuint v = Compile(GL_VERTEX_SHADER, preamble, vertex, name);
    GLuint f = 0;
    // If the fragment stage throws, the finished vertex shader has no other owner, so it is
    // deleted here before the error goes on.
    try {
        f = Compile(GL_FRAGMENT_SHADER, preamble, fragment, name);
    } catch (const WindowError&) {
        glDeleteShader(v);
        throw;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Attached shaders are only marked for deletion and go with the program, so the caller has
    // just the program to delete.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        glDeleteProgram(p);
        throw WindowError(std::string("the ") + name + " shaders do not link: " + log);
    }
    return p;
}

}  // namespace engine
