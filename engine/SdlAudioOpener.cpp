/*
 * Runs SdlAudio::OpenQuietly on a worker thread and hands its result over once through Take; the
 * release store of m_ready publishes m_opening and m_took to whoever sees Ready return true.
 */
#include "engine/SdlAudioOpener.h"

#include "engine/Log.h"

namespace engine {

SdlAudioOpener::SdlAudioOpener()
    : m_thread([this] {
          const auto start = std::chrono::steady_clock::now();
          m_opening = SdlAudio::OpenQuietly();
          m_took = std::chrono::steady_clock::now() - start;
          m_ready.store(true, std::memory_order_release);
      }) {}

SdlAudioOpener::~SdlAudioOpener() {
    if (m_thread.joinable()) m_thread.join();
}

std::unique_ptr<AudioBackend> SdlAudioOpener::Take() {
    if (m_taken || !Ready()) return nullptr;
    // The thread is joined once, as m_taken turns later calls away.
    m_thread.join();
    m_taken = true;
    for (const auto& [level, text] : m_opening.log) Log::Write(level, text);
    return std::move(m_opening.backend);
}

}  // namespace engine
