#include "app/WindowRunner.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SdlAudio.h"
#include "engine/Window/Window.h"

namespace velora {

namespace {

bool Set(const char* variable) {
    const char* v = std::getenv(variable);
    return v && *v;
}

class WindowFrontEnd final : public FrontEnd {
public:
    explicit WindowFrontEnd(const RunnerOptions& options) : m_options(options) {}

    void Attach(engine::Engine& engine) override {
        m_engine = &engine;
        if (!Set("DISPLAY") && !Set("WAYLAND_DISPLAY") && !Set("SDL_VIDEODRIVER"))
            throw FrontEndError("no display to open the game window on (DISPLAY is not set); run with --headless "
                                "for a run without a window");
        engine::WindowOptions w;
        w.visible = !Screenshot();
        w.vsync = !Screenshot();
        try {
            m_window = engine::Window::Open(engine, w);
        } catch (const engine::WindowError& e) {
            throw FrontEndError(std::string("the game window cannot be opened: ") + e.what());
        }
        // Screenshots are silent: nobody listens, and the run stays the same on machines without a sound card.
        if (!Screenshot()) engine.SetAudio(engine::SdlAudio::Open());
        if (!Screenshot() && !m_window->VsyncActive())
            engine::Log::Info("No vsync on this display ({0}): frames are paced at 60 per second", m_window->RendererName());
        m_last = Clock::now();
    }

    void FrameStart() override {
        if (m_window && !m_window->PumpEvents()) m_engine->Quit("window");
    }

    double NextDelta(double simulated) override {
        if (Screenshot()) return simulated;
        auto now = Clock::now();
        if (!m_window->VsyncActive()) {
            // Without vsync the loop waits for the next sixtieth of a second itself.
            const auto due = m_last + std::chrono::microseconds(16667);
            if (now < due) {
                std::this_thread::sleep_until(due);
                now = Clock::now();
            }
        }
        const double dt = m_first ? 1.0 / 60 : std::chrono::duration<double>(now - m_last).count();
        m_first = false;
        m_last = now;
        return dt;
    }

    void FrameEnd() override {
        if (!m_window) return;
        if (!Screenshot()) {
            m_window->Draw();
            m_window->Present();
            return;
        }
        const double at = m_options.screenshotAt.value_or(0.0);
        if (m_written || m_engine->GetTime().RealtimeSinceStartup() + 1e-9 < at) return;
        m_window->Draw();
        try {
            m_window->SaveScreenshot(m_options.screenshotFile);
            m_written = true;
            const auto& stats = m_window->Stats();
            engine::Log::Info("Screenshot {0}: the frame at {1:.3f} s, {2} draw calls, {3} meshes, {4} UI items",
                              m_options.screenshotFile, m_engine->GetTime().RealtimeSinceStartup(), stats.drawCalls,
                              stats.meshInstances, stats.uiItems);
        } catch (const engine::WindowError& e) {
            m_error = e.what();
        }
        m_engine->Quit("screenshot");
    }

    void Detach() override { m_window.reset(); }

    bool Screenshot() const { return !m_options.screenshotFile.empty(); }
    bool Written() const { return m_written; }
    const std::string& Error() const { return m_error; }

private:
    using Clock = std::chrono::steady_clock;
    const RunnerOptions& m_options;
    engine::Engine* m_engine = nullptr;
    std::unique_ptr<engine::Window> m_window;
    Clock::time_point m_last;
    bool m_first = true;
    bool m_written = false;
    std::string m_error;
};

}  // namespace

int RunWindowed(const RunnerOptions& options) {
    WindowFrontEnd frontEnd(options);
    const int code = RunGame(options, &frontEnd);
    if (code != 0 || !frontEnd.Screenshot()) return code;
    if (!frontEnd.Error().empty()) throw FrontEndError(frontEnd.Error());
    if (!frontEnd.Written())
        throw FrontEndError("--screenshot " + options.screenshotFile + ": the run ended before " +
                            std::to_string(options.screenshotAt.value_or(0.0)) + " s; nothing was written");
    return 0;
}

}  // namespace velora
