#pragma once
// The OpenGL API of the window's code (engine/Window only), the one place it is included from. The renderer keeps
// to what OpenGL 3.3 core and OpenGL ES 3.0 have in common, so it draws the same on a desktop context and on a
// phone's:
// - on a desktop the functions come from GLEW, loaded once the context is current (Window.cpp), whichever of the
//   two the context is;
// - on Android (and in the build's check that the renderer compiles against the ES 3.0 headers alone,
//   VELORA_GLES_HEADERS) they are the ES 3.0 functions of libGLESv3, linked directly.
#if defined(__ANDROID__) || defined(VELORA_GLES_HEADERS)
#define VELORA_GL_ES_ONLY 1
#include <GLES3/gl3.h>
#else
#define VELORA_GL_ES_ONLY 0
#include <GL/glew.h>
#endif

namespace engine {

// The two kinds of context the window draws on.
enum class GlApi {
    Core,  // OpenGL 3.3 core profile (a desktop)
    Es,    // OpenGL ES 3.0 (a phone; on a desktop, Mesa offers one too)
};

// The kind of the context current now, from its version text ("OpenGL ES 3.2 Mesa ..." on an ES one).
GlApi CurrentGlApi();

}  // namespace engine
