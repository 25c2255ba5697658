#pragma once
// The window's shaders (engine/Window only): the mesh shader (instanced, its model matrix and colour per
// instance, one directional light with ambient, fog towards the far plane), the particle shader (camera-facing
// quads, centre, size and colour per instance), the UI shader (textured, coloured 2D triangles) and the copy shader
// (the finished frame onto the window, pixel for pixel), and building a program out of a pair of them in the
// current OpenGL context.
//
// The sources carry no #version line: they are written in what GLSL 3.30 and GLSL ES 3.00 share, and the program
// builder puts the version of the current context in front ("#version 330 core", or "#version 300 es" with high
// float precision), so one source serves a desktop's context and a phone's.
#include "engine/Window/Gl.h"

namespace engine {

namespace shaders {
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
extern const char* const kBillboardVertex;
extern const char* const kBillboardFragment;
extern const char* const kUiVertex;
extern const char* const kUiFragment;
extern const char* const kCopyVertex;
extern const char* const kCopyFragment;
}  // namespace shaders

// What the builder puts in front of every source for a context of this kind.
const char* ShaderPreamble(GlApi api);

// Compiles and links a vertex and a fragment shader. Throws WindowError naming the program and giving the driver's
// log when either does not compile or they do not link.
GLuint LinkProgram(const char* vertex, const char* fragment, const char* name);

}  // namespace engine
