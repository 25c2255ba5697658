#pragma once
// The developer server (velora-devserver) as a child process, for tests and benchmarks: started on a free loopback
// port (--port 0) with a request log in a folder of its own, its port read from its first line, and stopped when
// the object goes (SIGTERM, then SIGKILL after a grace). A small blocking HTTP client reaches its admin endpoints.
//
//   devtest::DevServerProcess server({"--fault", "/custom/infoEn=hang"});
//   web->AddWebRequest(server.Url("custom/infoEn?info=0"), this);
//   server.SetFault("/custom/infoEn", R"({"mode": "500"})");
//   for (const nlohmann::json& line : server.RequestLog()) ...
//
// Header-only, POSIX only; the binary is VELORA_DEVSERVER unless given.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/Emulator.h"

extern char** environ;

namespace devtest {

struct HttpAnswer {
    int status = 0;  // 0: no answer
    std::string body;
};

// One request over a fresh connection to 127.0.0.1:port, read to its end (the request asks the server to close).
inline HttpAnswer HttpRequest(int port, const std::string& method, const std::string& target, const std::string& body = "",
                              const std::string& contentType = "application/json", double timeoutSeconds = 5) {
    HttpAnswer answer;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return answer;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return answer;
    }
    std::string request = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    if (!body.empty() || method == "POST")
        request += "Content-Type: " + contentType + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
    request += "\r\n" + body;
    for (size_t sent = 0; sent < request.size();) {
        const ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            ::close(fd);
            return answer;
        }
        sent += static_cast<size_t>(n);
    }
    std::string response;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    char buffer[8192];
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        response.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    const size_t headerEnd = response.find("\r\n\r\n");
    if (response.rfind("HTTP/1.", 0) != 0 || headerEnd == std::string::npos) return answer;
    answer.status = std::atoi(response.c_str() + response.find(' ') + 1);
    answer.body = response.substr(headerEnd + 4);
    return answer;
}

class DevServerProcess {
public:
#ifdef VELORA_DEVSERVER
    explicit DevServerProcess(std::vector<std::string> args = {}, std::string binary = VELORA_DEVSERVER)
#else
    DevServerProcess(std::vector<std::string> args, std::string binary)
#endif
        : m_args(std::move(args)), m_binary(std::move(binary)) {
        std::string pattern = (std::filesystem::temp_directory_path() / "velora_devserver_XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        m_dir = pattern;
        Start(0);
    }
    ~DevServerProcess() {
        Stop();
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    DevServerProcess(const DevServerProcess&) = delete;
    DevServerProcess& operator=(const DevServerProcess&) = delete;

    int Port() const { return m_port; }
    pid_t Pid() const { return m_pid; }
    // "http://127.0.0.1:PORT/", the first line's address.
    const std::string& BaseUrl() const { return m_baseUrl; }
    // BaseUrl() + path, with no separator added (as the game appends its paths to SwUrl).
    std::string Url(const std::string& path) const { return m_baseUrl + path; }
    const std::filesystem::path& Folder() const { return m_dir; }
    std::filesystem::path RequestLogFile() const { return m_dir / "requests.jsonl"; }

    // SIGTERM, then SIGKILL once graceSeconds have passed. Answers whether it ended by itself in time.
    bool Stop(double graceSeconds = 3) { return End(SIGTERM, graceSeconds); }
    // Ends it at once, as a crash would.
    void Kill() { End(SIGKILL, 0); }
    // Starts it again on the same port with the same arguments (after Stop or Kill).
    void Restart() {
        End(SIGTERM, 3);
        Start(m_port);
    }
    bool Running() {
        if (m_pid <= 0) return false;
        int status = 0;
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            return false;
        }
        return true;
    }

    // Every request logged so far, one JSON object each.
    std::vector<nlohmann::json> RequestLog() const {
        std::vector<nlohmann::json> lines;
        std::ifstream in(RequestLogFile());
        std::string text;
        while (std::getline(in, text))
            if (!text.empty()) lines.push_back(nlohmann::json::parse(text, nullptr, false));
        return lines;
    }
    // The logged requests to one path.
    std::vector<nlohmann::json> RequestsTo(const std::string& path) const {
        std::vector<nlohmann::json> out;
        for (auto& line : RequestLog())
            if (line.is_object() && line.value("path", "") == path) out.push_back(line);
        return out;
    }

    // The admin endpoint: a fault switch for a path (spec as the admin endpoint takes it: "\"hang\"" or an object).
    HttpAnswer SetFault(const std::string& path, const std::string& specJson) {
        nlohmann::json spec = nlohmann::json::parse(specJson);
        nlohmann::json body = spec.is_object() ? spec : nlohmann::json{{"mode", spec}};
        body["path"] = path;
        return HttpRequest(m_port, "POST", "/admin/faults", body.dump());
    }
    HttpAnswer ClearFaults() { return HttpRequest(m_port, "DELETE", "/admin/faults"); }

private:
    void Start(int port) {
        std::vector<std::string> argvText{m_binary, "--port", std::to_string(port), "--request-log", RequestLogFile().string()};
        argvText.insert(argvText.end(), m_args.begin(), m_args.end());
        argvText = support::EmulatedCommand(std::move(argvText));
        std::vector<char*> argv;
        for (auto& a : argvText) argv.push_back(a.data());
        argv.push_back(nullptr);

        int pipeFds[2];
        if (::pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        const int rc = ::posix_spawnp(&m_pid, argvText.front().c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeFds[1]);
        if (rc != 0) {
            ::close(pipeFds[0]);
            m_pid = -1;
            throw std::runtime_error("cannot start " + m_binary + ": " + std::strerror(rc));
        }
        // The first line: "velora-devserver: listening on http://127.0.0.1:PORT/".
        std::string line;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            pollfd p{pipeFds[0], POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            char c[256];
            const ssize_t n = ::read(pipeFds[0], c, sizeof c);
            if (n <= 0) break;
            line.append(c, static_cast<size_t>(n));
        }
        ::close(pipeFds[0]);
        const std::string prefix = "velora-devserver: listening on ";
        const size_t end = line.find('\n');
        if (line.rfind(prefix, 0) != 0 || end == std::string::npos) {
            End(SIGKILL, 0);
            throw std::runtime_error("velora-devserver did not start (first line: '" + line + "')");
        }
        m_baseUrl = line.substr(prefix.size(), end - prefix.size());
        const size_t colon = m_baseUrl.rfind(':');
        m_port = std::atoi(m_baseUrl.c_str() + colon + 1);
    }

    bool End(int signal, double graceSeconds) {
        if (m_pid <= 0) return true;
        ::kill(m_pid, signal);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(graceSeconds);
        int status = 0;
        for (;;) {
            const pid_t r = ::waitpid(m_pid, &status, WNOHANG);
            if (r == m_pid || (r < 0 && errno != EINTR)) {
                m_pid = -1;
                return signal == SIGKILL || (WIFEXITED(status) && WEXITSTATUS(status) == 0);
            }
            if (std::chrono::steady_clock::now() >= deadline) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
        return false;
    }

    std::vector<std::string> m_args;
    std::string m_binary;
    std::filesystem::path m_dir;
    pid_t m_pid = -1;
    int m_port = 0;
    std::string m_baseUrl;
};

}  // namespace devtest
