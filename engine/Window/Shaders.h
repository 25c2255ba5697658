#pragma once
// The window's shaders (engine/Window only): the mesh shader (instanced, its model matrix and colour per instance
// times the mesh's vertex colour, one directional light with ambient and its shadow map, distance fog), the shadow
// shader (the same instances, depth only, seen from the light), the sky shader (a gradient from the horizon up,
// behind everything), the particle shader (camera-facing quads, centre, size and colour per instance), the UI
// shader (textured, coloured 2D triangles), the copy shader (the finished frame onto the window, pixel for
// pixel) and the speed lines over a camera's picture, and building a program out of a pair of them in the current
// OpenGL context.
//
// The sources carry no #version line: they are written in what GLSL 3.30 and GLSL ES 3.00 share, and the program
// builder puts the version of the current context in front ("#version 330 core", or "#version 300 es" with high
// float precision), so one source serves a desktop's context and a phone's.
#include "engine/Window/Gl.h"

namespace engine {

namespace shaders {
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kBillboardVertex;
extern const char* const kBillboardFragment;
extern const char* const kUiVertex;
extern const char* const kUiFragment;
extern const char* const kCopyVertex;
extern const char* const kCopyFragment;
// Speed lines over a camera's picture, on the copy's whole-frame triangle.
extern const char* const kSpeedLinesFragment;
}  // namespace shaders

// What the builder puts in front of every source for a context of this kind.
const char* ShaderPreamble(GlApi api);

// Compiles and links a vertex and a fragment shader with the context's preamble in front. Throws WindowError
// naming the program and giving the driver's log when either does not compile or they do not link.
GLuint LinkProgram(const char* vertex, const char* fragment, const char* name);

}  // namespace engine
