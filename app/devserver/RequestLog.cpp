#include "app/devserver/RequestLog.h"

#include "app/devserver/FaultSwitches.h"

namespace velora::devserver {

RequestLog::RequestLog(const std::string& file) {
    if (file == "-") {
        m_file = stdout;
        return;
    }
    m_file = std::fopen(file.c_str(), "a");
    if (!m_file) throw ConfigError("--request-log " + file + ": cannot be written");
    m_own = true;
}

RequestLog::~RequestLog() {
    std::lock_guard lock(m_mutex);
    if (m_own) std::fclose(m_file);
    m_file = nullptr;
}

void RequestLog::Write(const nlohmann::ordered_json& line) {
    // A body that is not UTF-8 gets U+FFFD for its bad bytes rather than failing the line.
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::lock_guard lock(m_mutex);
    if (!m_file) return;
    std::fputs(text.c_str(), m_file);
    std::fputc('\n', m_file);
    std::fflush(m_file);
}

void RequestLog::Flush() {
    std::lock_guard lock(m_mutex);
    if (m_file) std::fflush(m_file);
}

}  // namespace velora::devserver
