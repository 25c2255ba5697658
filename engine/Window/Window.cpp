/*
 * Opens an SDL2 window with an OpenGL context and passes traffic both ways between it and the
 * engine. Open builds the Impl in a fixed order: fonts, then SDL video, window and context, then
 * the renderer, which needs that context current, and last the listener that carries the engine's
 * screen changes to the window. PumpEvents turns SDL events into queued input, presence and
 * resolution changes. Draw collects the scene into a draw list and renders it, and Present copies
 * the finished frame to the window and swaps. Impl remembers held keys and fingers so that they
 * can be released when the window stops hearing them.
 */
#include "engine/Window/Window.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <unordered_set>

#include "engine/AppDirectories.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Screen.h"
#include "engine/Render/DrawList.h"
#include "engine/Render/MeshNames.h"
#include "engine/Window/Gl.h"
#include "engine/Window/GlRenderer.h"
#include "engine/Window/TextRenderer.h"

namespace engine {

namespace {

// ---- keys ---------------------------------------------------------------------------------------------------

std::string KeyName(SDL_Keycode k) {
    // SDL's letter keycodes are the lower-case ASCII codes, so the offset from SDLK_a picks the
    // capital: SDLK_c is 2 past it and gives "C".
    if (k >= SDLK_a && k <= SDLK_z) return std::string(1, char('A' + (k - SDLK_a)));
    // The number row only, so SDLK_7 gives "Alpha7"; the keypad's digits have keycodes of their
    // own and end in the default below.
    if (k >= SDLK_0 && k <= SDLK_9) return "Alpha" + std::string(1, char('0' + (k - SDLK_0)));
    if (k >= SDLK_F1 && k <= SDLK_F12) return "F" + std::to_string(1 + (k - SDLK_F1));
    switch (k) {
        case SDLK_SPACE: return "Space";
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return "Escape";  // a phone's back button does what Escape does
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
        // An empty name means the key is not reported: PumpEvents drops it.
        default: return {};
    }
}

// SDL2_image's PNG writer, loaded the first time a screenshot is written (dlopen): the library brings the JPEG,
// TIFF and WebP libraries with it, whose loading would otherwise be part of every start of the game. Throws
// WindowError when it cannot be loaded.
using SavePng = int (*)(SDL_Surface*, const char*);
// The outcome of the one load attempt is kept, failure included, so a later call after a failure
// throws the same message without trying the library again.
SavePng PngWriter() {
    static const std::pair<SavePng, std::string> loaded = []() -> std::pair<SavePng, std::string> {
        const char* name = "libSDL2_image-2.0.so.0";
        // RTLD_NOW makes an unresolved symbol fail here rather than in the middle of a save. The
        // handle is not closed, because the returned function pointer is good only while the
        // library stays loaded.
        void* library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            // dlerror may return null, which a std::string must not be built from; the library's
            // name stands in then.
            const char* why = dlerror();
            return {nullptr, why ? why : name};
        }
        auto save = reinterpret_cast<SavePng>(dlsym(library, "IMG_SavePNG"));
        return {save, save ? "" : std::string(name) + " has no IMG_SavePNG"};
    }();
    // Thrown outside the initialiser on purpose: an exception inside it would leave the static
    // unset, and the next call would run the load again.
    if (!loaded.first) throw WindowError("screenshots cannot be written: SDL2_image cannot be loaded (" + loaded.second + ")");
    return loaded.first;
}

}  // namespace

std::vector<std::string> DefaultFonts(const std::filesystem::path& assetsDir) { return PlatformFonts(assetsDir); }

// ---- the window ---------------------------------------------------------------------------------------------

struct Window::Impl {
    // Held by reference and used by the destructor, so the engine must outlive the window.
    Engine& engine;
    WindowOptions options;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool vsync = false;
    // True while a resize made by the player is handed to the screen; the screen listener does
    // nothing meanwhile.
    bool applyingResize = false;
    // Where the application stands with the player: a phone's background, a desktop window minimised or without
    // focus. Focus is taken as had until the window says otherwise (a hidden window never gets it).
    bool background = false, minimised = false, focused = true;
    // Names of the keys queued as down and not yet as up.
    std::unordered_set<std::string> heldKeys;
    std::map<SDL_FingerID, int> fingers;  // a finger on the touch screen -> its pointer (1 and up)
    std::unique_ptr<GlRenderer> renderer;
    DrawList list;

    explicit Impl(Engine& e) : engine(e) {}
    ~Impl();
    void CreateContext();
    glm::vec2 ToScreen(int x, int y) const;
    glm::vec2 TouchToScreen(float x, float y) const;
    void Touch(const SDL_TouchFingerEvent& e, Uint32 type);
    void ReleaseKeys();
    // Lost focus is left out here but counts in UpdatePresence: an unfocused window may still be
    // in view, so it is not away although the engine is told it is paused.
    bool Away() const { return background || minimised; }
    // Tells the engine when the player has left or come back.
    void UpdatePresence() { engine.SetApplicationPaused(background || minimised || !focused); }
};

// Also cleans up after an Open that threw half-way, hence the checks for a context and a window.
// The listener goes first because it holds a raw pointer to this object. The renderer is destroyed
// while the context is current, since GL calls act on the current context, and only then do the
// context and the window go.
Window::Impl::~Impl() {
    engine.GetScreen().SetListener(nullptr);
    if (context) {
        SDL_GL_MakeCurrent(window, context);
        renderer.reset();
        SDL_GL_DeleteContext(context);
    }
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// The order matters: hints before the video subsystem starts, context attributes before the window
// is created, and the function loading and version check once the context is current. Each failure
// throws and leaves what was already made to the destructor.
void Window::Impl::CreateContext() {
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // On a phone: the back button comes as a key (SDLK_AC_BACK) instead of closing the activity, and the loop goes
    // on while the app is in the background, so it hears that at once (the sound is held, the preferences saved)
    // rather than after it is back; it draws nothing meanwhile (Away). No effect on a desktop.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    SDL_SetHint(SDL_HINT_ANDROID_BLOCK_ON_PAUSE, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw WindowError(std::string("no display to open the window on (") + SDL_GetError() + ")");
    const bool es = options.api == WindowOptions::Api::Es;
    const char* api = es ? "OpenGL ES 3.0" : "OpenGL 3.3 core";
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // the window only receives finished frames
    const Screen& screen = engine.GetScreen();
    // With high DPI allowed, the drawable may have more pixels than the window has points. Events
    // and window sizes are therefore in points, while the renderer is given the drawable's size.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    if (screen.FullScreen()) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, screen.Width(),
                              screen.Height(), flags);
    if (!window) throw WindowError(std::string("the window cannot be created (") + SDL_GetError() + ")");
    context = SDL_GL_CreateContext(window);
    if (!context) throw WindowError(std::string("no ") + api + " context (" + SDL_GetError() + ")");
    SDL_GL_MakeCurrent(window, context);
#if !VELORA_GL_ES_ONLY
    // Makes GLEW load every entry point it can find, also those a core context does not announce
    // in the old extension string. glewInit needs the context to be current.
    glewExperimental = GL_TRUE;
    if (GLenum err = glewInit(); err != GLEW_OK)
        throw WindowError(std::string("OpenGL functions cannot be loaded (") +
                          reinterpret_cast<const char*>(glewGetErrorString(err)) + ")");
#endif
    while (glGetError() != GL_NO_ERROR) {
    }  // glewInit on a core context leaves an invalid-enum error behind
    // A driver may hand out another kind of context than the one asked for, so the result is
    // compared with the request.
    if ((CurrentGlApi() == GlApi::Es) != es)
        throw WindowError(std::string("asked for an ") + api + " context, got " +
                          reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    // SDL_GL_SetSwapInterval returns 0 on success, so this records whether vsync took effect, not
    // just whether it was wanted.
    vsync = options.vsync && SDL_GL_SetSwapInterval(1) == 0;
    // Set explicitly, because a driver's default interval need not be 0.
    if (!options.vsync) SDL_GL_SetSwapInterval(0);
}

// Turns window points, counted from the top-left, into screen coordinates counted from the
// bottom-left, taking the middle of the point. With an 800x600 window and a 1600x1200 screen, (0,
// 0) becomes x = 0.5 * 1600 / 800 = 1 and y = 599.5 * 1200 / 600 = 1199. The max keeps a window of
// size zero from dividing by zero.
glm::vec2 Window::Impl::ToScreen(int x, int y) const {
    int w = 1, h = 1;
    SDL_GetWindowSize(window, &w, &h);
    const Screen& s = engine.GetScreen();
    return {(float(x) + 0.5f) * float(s.Width()) / float(std::max(w, 1)),
            (float(h) - float(y) - 0.5f) * float(s.Height()) / float(std::max(h, 1))};
}

// On a 1600x1200 screen, (0.5, 0.25) becomes (800, 900), as y is flipped to 0.75. Clamping keeps a
// finger reported slightly outside the window on the screen's edge.
glm::vec2 Window::Impl::TouchToScreen(float x, float y) const {
    // Fingers come in fractions of the window, from its top-left corner.
    const Screen& s = engine.GetScreen();
    return {std::clamp(x, 0.f, 1.f) * float(s.Width()), (1.f - std::clamp(y, 0.f, 1.f)) * float(s.Height())};
}

// Gives each finger a pointer number when it lands and keeps it until the finger lifts, so its
// moves and its release reach the same pointer.
void Window::Impl::Touch(const SDL_TouchFingerEvent& e, Uint32 type) {
    Input& input = engine.GetInput();
    auto it = fingers.find(e.fingerId);
    if (type == SDL_FINGERDOWN) {
        // A second down for a finger already tracked is dropped, or it would press twice.
        if (it != fingers.end()) return;
        // The lowest pointer number no finger on the screen has.
        int pointer = 1;
        // The map is ordered by finger id, not by pointer number, so it is scanned again for each
        // candidate. With 1 and 3 in use, 1 is found taken, 2 is not, and the new finger gets 2.
        for (bool taken = true; taken; ) {
            taken = false;
            for (const auto& [finger, p] : fingers)
                if (p == pointer) taken = true;
            if (taken) ++pointer;
        }
        it = fingers.emplace(e.fingerId, pointer).first;
        const glm::vec2 p = TouchToScreen(e.x, e.y);
        // The move is queued before the press, so that the press happens where the finger is and
        // not where that pointer was last.
        input.QueuePointerMove(p.x, p.y, pointer);
        input.QueuePointerButton(0, true, pointer);
        return;
    }
    // A finger that is not tracked, such as one ReleaseKeys has let go while it still rested on
    // the glass, is ignored until it touches down again.
    if (it == fingers.end()) return;
    const int pointer = it->second;
    const glm::vec2 p = TouchToScreen(e.x, e.y);
    input.QueuePointerMove(p.x, p.y, pointer);
    // Released at its last position, then taken off the screen; erasing the entry frees the number
    // for the next finger.
    if (type == SDL_FINGERUP) {
        input.QueuePointerButton(0, false, pointer);
        input.QueuePointerLeave(pointer);
        fingers.erase(it);
    }
}

// Queues an up for everything still held. Once focus is gone the real key-up goes elsewhere, and
// without this the key would stay down in the engine. Calling it again is harmless, as both
// containers are emptied.
void Window::Impl::ReleaseKeys() {
    for (const std::string& k : heldKeys) engine.GetInput().QueueKey(k, false);
    heldKeys.clear();
    // Fingers too: the window will not hear them lifted.
    for (const auto& [finger, pointer] : fingers) {
        engine.GetInput().QueuePointerButton(0, false, pointer);
        engine.GetInput().QueuePointerLeave(pointer);
    }
    fingers.clear();
}

// ---- public -------------------------------------------------------------------------------------------------

Window::Window(std::unique_ptr<Impl> impl) : m(std::move(impl)) {}
// Defined here, where Impl is a complete type, because the unique_ptr's deleter needs that.
Window::~Window() = default;

std::unique_ptr<Window> Window::Open(Engine& engine, const WindowOptions& options) {
    auto impl = std::make_unique<Impl>(engine);
    impl->options = options;
    if (impl->options.fonts.empty()) impl->options.fonts = DefaultFonts(engine.Options().assetsDir);
    // Made before the window, so that having no usable font fails before anything appears on the
    // display.
    auto text = std::make_unique<TextRenderer>(impl->options.fonts);
    impl->CreateContext();
    impl->renderer = std::make_unique<GlRenderer>(std::move(text), engine.Options().assetsDir);
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl->window, &w, &h);
    impl->renderer->EnsureFrame(w, h);
    Impl* p = impl.get();
    // The raw pointer stays valid when the unique_ptr is moved into the Window below, since the
    // Impl itself does not move; its destructor removes the listener. During a player's resize the
    // window already has the new size, so nothing is sent back to it.
    engine.GetScreen().SetListener([p](int width, int height, bool fullScreen) {
        if (p->applyingResize) return;
        SDL_SetWindowFullscreen(p->window, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        // Only for a windowed screen: desktop full screen takes the display's own size.
        if (!fullScreen) SDL_SetWindowSize(p->window, width, height);
    });
    // The constructor is private, out of make_unique's reach.
    return std::unique_ptr<Window>(new Window(std::move(impl)));
}

// Empties SDL's queue. A quit event only clears the result, so the events queued behind it are
// still handled.
bool Window::PumpEvents() {
    Input& input = m->engine.GetInput();
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: open = false; break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                // The system's auto-repeat is skipped, so a held key counts as one press.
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
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: m->Touch(e.tfinger, e.type); break;
            case SDL_MOUSEMOTION: {
                // SDL makes a mouse of the first finger as well; the fingers are pointers of their own here.
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                const glm::vec2 p = m->ToScreen(e.motion.x, e.motion.y);
                input.QueuePointerMove(p.x, p.y);
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (e.button.which == SDL_TOUCH_MOUSEID) break;
                // SDL's button numbers become 0 for left, 1 for right and 2 for middle; other
                // buttons give -1 and are dropped.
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
            // Leaving sends two events, and the second finds nothing left to release. The releases
            // are queued before the engine hears of the pause.
            case SDL_APP_WILLENTERBACKGROUND:
            case SDL_APP_DIDENTERBACKGROUND:
                m->ReleaseKeys();
                m->background = true;
                m->UpdatePresence();
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                m->background = false;
                m->UpdatePresence();
                break;
            case SDL_WINDOWEVENT:
                // The flags are updated first and the presence is worked out from all of them
                // afterwards. A window that lost its focus and was then minimised is still paused
                // when restored, until the focus returns too.
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_LOST: m->focused = false; break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED: m->focused = true; break;
                    case SDL_WINDOWEVENT_MINIMIZED: m->minimised = true; break;
                    case SDL_WINDOWEVENT_RESTORED:
                    // A minimised window can come back maximised, so both events end the minimised
                    // state.
                    case SDL_WINDOWEVENT_MAXIMIZED: m->minimised = false; break;
                    default: break;
                }
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED)
                    m->ReleaseKeys();
                m->UpdatePresence();
                // SIZE_CHANGED comes for resizes by the player and by SDL_SetWindowSize alike.
                // Full screen is left out so that the display's size does not replace the chosen
                // resolution.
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

// The drawable's size is asked for on each frame, so a resize is followed without an event. The
// list is kept for LastDrawList.
void Window::Draw() {
    CollectScene(m->list);
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m->window, &w, &h);
    m->renderer->Draw(m->list, m->engine.GetScreen(), w, h);
}

// Shows what the last Draw left in the off-screen frame, so Draw comes first.
void Window::Present() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m->window, &w, &h);
    m->renderer->CopyToWindow(w, h);
    SDL_GL_SwapWindow(m->window);
}

bool Window::VsyncActive() const { return m->vsync; }

bool Window::Away() const { return m->Away(); }

void Window::Size(int& width, int& height) const { SDL_GetWindowSize(m->window, &width, &height); }

std::vector<std::uint8_t> Window::ReadPixels(int& width, int& height) const { return m->renderer->ReadPixels(width, height); }

void Window::SaveScreenshot(const std::filesystem::path& file) const {
    int w = 0, h = 0;
    std::vector<std::uint8_t> pixels = ReadPixels(w, h);
    // The surface borrows the vector's memory instead of copying it, so pixels must live until the
    // surface is freed. A row is w * 4 bytes, 3200 for a width of 800, and RGBA32 means the bytes
    // lie in the order R, G, B, A on any machine.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) throw WindowError(std::string("the screenshot cannot be made (") + SDL_GetError() + ")");
    SavePng save = nullptr;
    // The surface is a raw pointer, so it has to be freed here before the error travels on.
    try {
        save = PngWriter();
    } catch (const WindowError&) {
        SDL_FreeSurface(s);
        throw;
    }
    const int result = save(s, file.string().c_str());
    SDL_FreeSurface(s);
    if (result != 0) throw WindowError("the screenshot cannot be written to " + file.string() + " (" + SDL_GetError() + ")");
}

const RenderStats& Window::Stats() const { return m->renderer->Stats(); }
const DrawList& Window::LastDrawList() const { return m->list; }

std::string Window::RendererName() const { return m->renderer->Name(); }

// glGetString returns null when it fails, for instance without a current context; an empty text is
// returned then.
std::string Window::GlVersion() const {
    const GLubyte* version = glGetString(GL_VERSION);
    return version ? reinterpret_cast<const char*>(version) : "";
}

void Window::PreloadModels() {
    std::vector<std::string> names;
    std::error_code ec;
    const std::filesystem::path dir = m->engine.Options().assetsDir / "Models";
    // With the error code, a missing Models folder gives an empty range instead of an exception.
    // Only the exact extension ".glb" counts, and Ship.glb becomes the model prefix followed by
    // "Ship".
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.path().extension() == ".glb") names.push_back(std::string(kModelPrefix) + entry.path().stem().string());
    // Directory order is unspecified; sorting makes the load order the same on every run.
    std::sort(names.begin(), names.end());
    m->renderer->PreloadModels(names);
}

}  // namespace engine
