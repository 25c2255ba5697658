#pragma once
// The web request queue (GameEntry.WebRequest): GET and POST requests to http and https servers, run on one worker
// thread (framework/WebRequestWorker.h), never on the main thread. Every request gets a serial id and carries the
// requester's user data; its result comes back as WebRequestSuccessEventArgs or WebRequestFailureEventArgs
// (framework/WebRequestEvents.h), fired through the event component with this component as the sender, picked up
// in this component's Update and so delivered on the main thread in a later frame.
//
//   int id = GameEntry::WebRequest()->AddWebRequest(url, this);                        // GET
//   GameEntry::WebRequest()->AddWebRequest(url, json, "application/json", this);       // POST
//
// A request fails on a network error, an answer with a status of 400 or above, the queue's time-out (wall-clock
// seconds for the whole request, waiting for a connection included) or a body longer than the size cap (nothing
// beyond the cap is kept). An empty or malformed URL, or one that is not http or https, is refused at once: the
// failure event is fired from AddWebRequest itself. TLS certificates are always verified.
//
// Each finished request writes a "web" trace line: id, method, url, outcome ("success" or "failure"), status (0
// without an answer), ms, and the reason of a failure. URLs in traces and events lose any user name and password.
//
// When the component shuts down (framework shutdown, restart) or is destroyed, every request still running is
// dropped and the worker ends within milliseconds; nothing of them is delivered afterwards.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "framework/FrameworkComponent.h"

namespace framework {

class GameEventArgs;
class WebRequestWorker;
struct WebRequestResult;

class WebRequestComponent : public FrameworkComponent {
public:
    static constexpr float kDefaultTimeout = 10.f;
    static constexpr int kDefaultMaxResponseBytes = 1 << 20;
    static constexpr int kDefaultMaxConnectionsPerHost = 16;

    // Scene-configured. A time-out that is not above 0, or a cap that is not above 0, falls back to its default
    // with a warning.
    float timeout = kDefaultTimeout;                          // seconds
    int maxResponseBytes = kDefaultMaxResponseBytes;          // bytes of a response body
    int maxConnectionsPerHost = kDefaultMaxConnectionsPerHost;  // 0: no limit; read when the first request starts

    WebRequestComponent();
    ~WebRequestComponent() override;

    // A time-out for every queue of this process in place of the scene's (the command line's --web-timeout);
    // nothing: the scene's.
    static void OverrideTimeout(std::optional<float> seconds);
    // The time-out requests get now.
    float Timeout() const;

    // GET url. Answers the request's serial id (1, 2, ... per queue), or 0 when the queue has shut down (nothing is
    // fired then).
    int AddWebRequest(const std::string& url, void* userData = nullptr);
    // POST postData, sent as it is, with that content type (none when empty).
    int AddWebRequest(const std::string& url, std::string postData, const std::string& contentType,
                      void* userData = nullptr);
    // GET url with a size cap of its own in place of maxResponseBytes: a download whose length is known, refused as
    // soon as it would be longer.
    int AddDownloadRequest(const std::string& url, std::size_t maxResponseBytes, void* userData = nullptr);
    // Drops a request that has not been reported yet: nothing is fired for it. False when there is none.
    bool RemoveWebRequest(int serialId);
    // Drops every request not reported yet; answers how many.
    int RemoveAllWebRequests();
    // Requests added whose result has not been fired yet.
    int WaitingCount() const { return static_cast<int>(m_waiting.size()); }
    // The serial id given to the last request added (refused ones included); 0 before the first.
    int LastSerialId() const { return m_nextSerialId - 1; }

    // For scripted calls: a GET and a POST without user data.
    int Get(const std::string& url) { return AddWebRequest(url); }
    int Post(const std::string& url, const std::string& body, const std::string& contentType) {
        return AddWebRequest(url, body, contentType);
    }

    void Update() override;
    void OnDestroy() override;
    void Shutdown() override;

protected:
    void OnAwake() override;

private:
    struct Waiting {
        bool post = false;
        std::string url;  // redacted
        void* userData = nullptr;
    };
    int Add(const std::string& url, bool post, std::string body, const std::string& contentType, void* userData,
            std::size_t maxBytes = 0);
    void Deliver(WebRequestResult& result);
    void Fire(GameEventArgs* e);
    void StopWorker();
    std::size_t MaxResponseBytes() const;

    std::unique_ptr<WebRequestWorker> m_worker;  // made when the first request is added
    std::unordered_map<int, Waiting> m_waiting;
    int m_nextSerialId = 1;
    bool m_shutDown = false;
};

}  // namespace framework
