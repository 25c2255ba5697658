#pragma once
// The developer server's request log (--request-log FILE, "-" for standard output): one JSON object per line for
// every request received, written and flushed as the request is answered (before any delay or hang), so a test can
// read it while the server runs. Thread-safe.
#include <cstdio>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

namespace velora::devserver {

class RequestLog {
public:
    // Throws ConfigError when the file cannot be written.
    explicit RequestLog(const std::string& file);
    ~RequestLog();
    RequestLog(const RequestLog&) = delete;
    RequestLog& operator=(const RequestLog&) = delete;

    void Write(const nlohmann::ordered_json& line);
    void Flush();

private:
    std::mutex m_mutex;
    std::FILE* m_file = nullptr;
    bool m_own = false;
};

}  // namespace velora::devserver
