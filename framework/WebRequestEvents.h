#pragma once
// The events of the web request queue: a request has been answered (status below 400, the whole body read) or has
// failed (no answer, status 400 or above, the queue's time-out, a body over the size cap, a URL refused). Fired
// through the event component's pool by WebRequestComponent with itself as the sender; UserData is whatever the
// requester handed to AddWebRequest, so each requester can tell its own results from everyone else's.
//
//   events->Subscribe(WebRequestSuccessEventArgs::EventId, EventHandler::Bind(this, &Heartbeat::OnWebRequestSuccess));
//   void Heartbeat::OnWebRequestSuccess(void*, const GameEventArgs& e) {
//       auto& ne = static_cast<const WebRequestSuccessEventArgs&>(e);
//       if (ne.UserData() != this) return;
//       ...
#include <string>
#include <string_view>
#include <utility>

#include "framework/GameEventArgs.h"
#include "framework/ReferencePool.h"

namespace framework {

class WebRequestSuccessEventArgs : public GameEventArgsOf<WebRequestSuccessEventArgs> {
public:
    static constexpr std::string_view kName = "WebRequestSuccessEventArgs";

    int SerialId() const { return m_serialId; }
    // The URL as requested, without any user name or password it carried.
    const std::string& WebRequestUri() const { return m_webRequestUri; }
    int StatusCode() const { return m_statusCode; }
    // The body as received: bytes, not checked for any encoding.
    const std::string& GetWebResponseBytes() const { return m_bytes; }
    void* UserData() const { return m_userData; }

    // An instance from the reference pool, filled; the pool that fires it releases it.
    static WebRequestSuccessEventArgs* Create(int serialId, std::string webRequestUri, int statusCode, std::string bytes,
                                              void* userData);
    void Clear() override;
    // SerialId, WebRequestUri, StatusCode, the body's length (Bytes) and whether there was user data.
    nlohmann::json Fields() const override;

private:
    int m_serialId = 0;
    std::string m_webRequestUri;
    int m_statusCode = 0;
    std::string m_bytes;
    void* m_userData = nullptr;
};

class WebRequestFailureEventArgs : public GameEventArgsOf<WebRequestFailureEventArgs> {
public:
    static constexpr std::string_view kName = "WebRequestFailureEventArgs";

    int SerialId() const { return m_serialId; }
    const std::string& WebRequestUri() const { return m_webRequestUri; }
    // The status of the answer that failed the request (400 or above); 0 when none came.
    int StatusCode() const { return m_statusCode; }
    // Why: the refused URL, the network error, the status, the time-out or the size cap, in words.
    const std::string& ErrorMessage() const { return m_errorMessage; }
    void* UserData() const { return m_userData; }

    static WebRequestFailureEventArgs* Create(int serialId, std::string webRequestUri, int statusCode,
                                              std::string errorMessage, void* userData);
    void Clear() override;
    nlohmann::json Fields() const override;

private:
    int m_serialId = 0;
    std::string m_webRequestUri;
    int m_statusCode = 0;
    std::string m_errorMessage;
    void* m_userData = nullptr;
};

}  // namespace framework
