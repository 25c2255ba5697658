#pragma once
// The game's window: an SDL2 window with an OpenGL 3.3 core or an OpenGL ES 3.0 context that draws the engine's
// scene and UI, feeds the keyboard, mouse and touch screen into the engine's input (each finger a pointer of its
// own), and follows the screen's resolution and full-screen requests.
// Nothing of SDL or OpenGL shows here, so the engine and headless runs need neither a display nor these headers.
//
// Drawing goes into an off-screen frame of the window's size and is copied to the window when presented; a
// screenshot reads that frame. Draw calls stay flat as the scene grows: every mesh (shape or model) is one
// instanced draw of the instances the camera can see (and one more into the shadow map), the sky and the particles
// one each, and the UI one per change of texture. This file is
// the SDL window and its events; the drawing is GlRenderer.h's, with the shaders of Shaders.h.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

class Engine;
struct DrawList;

class WindowError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct WindowOptions {
    std::string title = "Velora";
    bool visible = true;  // a hidden window still draws (screenshots, benchmarks)
    bool vsync = true;    // present at the display's refresh
    // The context asked for: OpenGL 3.3 core, or OpenGL ES 3.0 as on a phone (the same renderer draws on both).
    enum class Api { Core, Es } api = Api::Core;
    // Fonts tried in order for each text: the first that has every character of it draws it. A font file may hold
    // several faces; "path#2" picks face 2.
    std::vector<std::string> fonts;
};

struct RenderStats {
    int drawCalls = 0;             // in the last frame drawn
    std::size_t meshInstances = 0; // drawn
    std::size_t culled = 0;        // mesh renderers outside every camera's view
    std::size_t particles = 0;
    std::size_t uiItems = 0;
    std::size_t cachedTexts = 0;   // rendered texts kept for the next frames
    std::size_t streamBytes = 0;    // vertex data sent to the GPU for the frame
    std::size_t streamCapacity = 0; // the size of the GPU buffer it went into
    bool shadows = false;          // a shadow map was drawn
    int antiAliasing = 0;          // samples per pixel of the scene (0: none)
    int modelsLoaded = 0;          // model files read so far
    double modelLoadSeconds = 0.0; // the time they took, reading and upload
};

// The fonts the game draws text with: the shipped main font, then the platform's Noto Sans CJK SC
// (engine/AppDirectories.h).
std::vector<std::string> DefaultFonts(const std::filesystem::path& assetsDir);

class Window {
public:
    // Opens a window of the engine's screen size. Throws WindowError saying why when there is no display, no
    // context of the asked API (OpenGL 3.3 core or OpenGL ES 3.0) or no font at all.
    static std::unique_ptr<Window> Open(Engine& engine, const WindowOptions& options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Sends the window's key, mouse, finger and resize events to the engine, and tells it when the player leaves
    // and comes back (Engine::SetApplicationPaused): a phone's app going to the background and returning to the
    // foreground, the window minimised and restored, its focus lost and regained. A phone's back button is the
    // Escape key. False once the player has closed the window.
    bool PumpEvents();
    // In the background or minimised: nothing of a frame drawn now would be seen (and on a phone there is no
    // surface to draw on).
    bool Away() const;
    // Draws what the engine's scene and UI show now.
    void Draw();
    // Shows the frame drawn (waiting for the display's refresh with vsync).
    void Present();
    bool VsyncActive() const;
    // The window's size in screen points, and the frame's in pixels.
    void Size(int& width, int& height) const;

    // The frame last drawn: RGBA, rows from the top.
    std::vector<std::uint8_t> ReadPixels(int& width, int& height) const;
    // Writes the frame last drawn as a PNG. Throws WindowError.
    void SaveScreenshot(const std::filesystem::path& file) const;

    const RenderStats& Stats() const;
    const DrawList& LastDrawList() const;
    // The GL renderer's name ("llvmpipe ..." under Xvfb), and the context's version text ("OpenGL ES 3.2 ..." on
    // an ES context).
    std::string RendererName() const;
    std::string GlVersion() const;
    // Reads every model file under the assets folder's Models/ now (normally each is read when first drawn).
    void PreloadModels();

private:
    struct Impl;
    explicit Window(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m;
};

}  // namespace engine
