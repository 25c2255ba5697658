#include "app/WindowRunner.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SdlAudioOpener.h"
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
        m_attached = Clock::now();
        m_engine = &engine;
        if (!Set("DISPLAY") && !Set("WAYLAND_DISPLAY") && !Set("SDL_VIDEODRIVER"))
            throw FrontEndError("no display to open the game window on (DISPLAY is not set); run with --headless "
                                "for a run without a window");
#ifdef __GLIBC__
        // Big blocks that live for a frame get pages of their own, handed back when freed. Left to the heap, the
        // ones of every frame (a text drawn anew, some 100 KB four times over in SDL_ttf, SDL and the driver) are
        // cut up by the small blocks of the same frame and the heap grows by 2 to 3 MB a second of play.
        mallopt(M_MMAP_THRESHOLD, 80 * 1024);
#endif
        engine::WindowOptions w;
        w.visible = !Screenshot();
        w.vsync = !Screenshot();
        w.api = m_options.glEs ? engine::WindowOptions::Api::Es : engine::WindowOptions::Api::Core;
        try {
            m_window = engine::Window::Open(engine, w);
        } catch (const engine::WindowError& e) {
            throw FrontEndError(std::string("the game window cannot be opened: ") + e.what());
        }
        m_opened = Clock::now();
        engine::Log::Info("Window: {0} ({1})", m_window->GlVersion(), m_window->RendererName());
        // Screenshots are silent: nobody listens, and the run stays the same on machines without a sound card.
        // Otherwise the sound card is opened beside the first frames; until it is up the game plays silent.
        if (!Screenshot()) m_audio = std::make_unique<engine::SdlAudioOpener>();
        if (!Screenshot() && !m_window->VsyncActive())
            engine::Log::Info("No vsync on this display ({0}): frames are paced at 60 per second", m_window->RendererName());
        m_last = Clock::now();
    }

    void FrameStart() override {
        if (m_window && !m_window->PumpEvents()) m_engine->Quit("window");
        if (m_audio)
            if (auto device = m_audio->Take()) {
                m_engine->SetAudio(std::move(device));
                m_audioTook = m_audio->Took();
                m_audio.reset();
            }
    }

    double NextDelta(double simulated) override {
        if (Screenshot()) return simulated;
        auto now = Clock::now();
        if (!m_window->VsyncActive() && !m_first) {
            // Without vsync the loop waits for the next sixtieth of a second itself (from the second frame on:
            // the first is shown as soon as it is drawn).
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
        if (!Screenshot() && m_window->Away()) {
            // Nothing to draw on: the game goes on slowly (the race is paused) until the player is back.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            return;
        }
        if (!Screenshot()) {
            const auto simulated = Clock::now();
            m_window->Draw();
            m_window->Present();
            if (m_presented++ == 0) ReportStartUp(simulated);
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

    void Detach() override {
        m_audio.reset();
        m_window.reset();
    }

    bool Screenshot() const { return !m_options.screenshotFile.empty(); }
    bool Written() const { return m_written; }
    const std::string& Error() const { return m_error; }

private:
    using Clock = std::chrono::steady_clock;

    // Where the time to the first frame shown went, from the front end's making (the start of the run) on.
    void ReportStartUp(Clock::time_point simulated) const {
        const auto shown = Clock::now();
        auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
        const std::string audio = m_audio && !m_audio->Ready()
                                      ? std::string("still opening")
                                      : fmt::format("opened beside it in {0:.0f} ms", (m_audio ? m_audio->Took() : m_audioTook).count() * 1e3);
        engine::Log::Info("First frame shown {0:.0f} ms after start: engine {1:.0f} ms, window and OpenGL {2:.0f} ms, "
                          "scene and first frame {3:.0f} ms, first draw {4:.0f} ms; audio device {5}",
                          ms(shown - m_started), ms(m_attached - m_started), ms(m_opened - m_attached),
                          ms(simulated - m_opened), ms(shown - simulated), audio);
    }

    const RunnerOptions& m_options;
    engine::Engine* m_engine = nullptr;
    std::unique_ptr<engine::Window> m_window;
    std::unique_ptr<engine::SdlAudioOpener> m_audio;  // until the device is taken
    std::chrono::duration<double> m_audioTook{0};
    Clock::time_point m_started = Clock::now(), m_attached, m_opened;
    long long m_presented = 0;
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
