#pragma once
// Opens the sound card on a thread of its own, so that the wait for the device (ALSA probing a card that is not
// there can take a tenth of a second and more) is not on the way to the window's first frame. Meanwhile the game
// plays on the silent backend: Audio keeps every voice's state, and when the device is up the main thread hands it
// over (Engine::SetAudio), which starts the voices still playing where they are by then (music plays on from a
// moment in; a short sound that is over by then is not heard). The lines opening logs are logged by the main
// thread when it takes the device.
//
// Start it once SDL's video is up on the main thread (the window is open), since SDL's start-up is not safe from
// two threads at once.
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "engine/SdlAudio.h"

namespace engine {

class SdlAudioOpener {
public:
    SdlAudioOpener();   // starts opening
    ~SdlAudioOpener();  // waits for the thread; a device never taken is closed
    SdlAudioOpener(const SdlAudioOpener&) = delete;
    SdlAudioOpener& operator=(const SdlAudioOpener&) = delete;

    // Whether the thread is done (the backend is ready to be taken, or was taken).
    bool Ready() const { return m_ready.load(std::memory_order_acquire); }
    // On the main thread: the backend once opening is done, after logging what opening had to say (the silent
    // backend after its warning, when no device opens); nullptr while it is still opening and once taken.
    std::unique_ptr<AudioBackend> Take();
    // How long opening took, once Ready.
    std::chrono::duration<double> Took() const { return m_took; }

private:
    SdlAudio::Opening m_opening;
    std::chrono::duration<double> m_took{0};
    std::atomic<bool> m_ready = false;
    bool m_taken = false;
    std::thread m_thread;
};

}  // namespace engine
