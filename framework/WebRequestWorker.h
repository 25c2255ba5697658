#pragma once
// The network side of the web request queue: one thread that runs every transfer on libcurl's multi interface, so
// the main thread never waits on the network. The main thread hands tasks over (Add) and picks the results up
// (TakeResults) once a frame; the two meet only at one mutex-guarded hand-over. No libcurl type is visible here.
//
// Every transfer: http and https only (redirects too, at most 8), TLS peer and host always verified against the
// system's certificates, a wall-clock time-out for the whole transfer, and a cap on the body kept in memory, so a
// hostile or broken server can neither hold a request for ever nor exhaust memory.
#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace framework {

struct WebRequestTask {
    int serialId = 0;
    bool post = false;
    std::string url;
    std::string body;         // POST only
    std::string contentType;  // POST only; empty: no Content-Type header
    double timeoutSeconds = 10;
    std::size_t maxResponseBytes = 1 << 20;
    std::chrono::steady_clock::time_point queuedAt{};  // set by Add
};

struct WebRequestResult {
    int serialId = 0;
    bool success = false;
    int statusCode = 0;        // the status of the answer; 0 when none came
    std::string bytes;         // the body, on success
    std::string errorMessage;  // why, on failure
    double milliseconds = 0;   // from Add to the end of the transfer
};

class WebRequestWorker {
public:
    // maxConnectionsPerHost: connections open at once to one host (0: no limit); transfers beyond it wait for one
    // to come free, and their time-out runs while they wait.
    explicit WebRequestWorker(int maxConnectionsPerHost);
    ~WebRequestWorker();
    WebRequestWorker(const WebRequestWorker&) = delete;
    WebRequestWorker& operator=(const WebRequestWorker&) = delete;

    void Add(WebRequestTask task);
    // A cancelled transfer ends without a result.
    void Cancel(int serialId);
    void CancelAll();
    // The results finished since the last call, in the order they finished.
    std::vector<WebRequestResult> TakeResults();
    // Ends every transfer and the thread; results not taken are dropped. The thread is woken at once and no step
    // of a transfer blocks it, so this returns in milliseconds whatever the servers do.
    void Stop();

    // Whether the queue takes this URL: nothing when it does, otherwise why not ("empty URL", a malformed URL, a
    // scheme other than http and https, no host).
    static std::optional<std::string> CheckUrl(std::string_view url);
    // The URL without the user name and password it may carry, for traces and events; unchanged when it has none.
    static std::string Redacted(const std::string& url);

private:
    struct State;
    std::unique_ptr<State> m_state;
    std::thread m_thread;
};

}  // namespace framework
