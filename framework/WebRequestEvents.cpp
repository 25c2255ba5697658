// Filling, clearing and the trace payloads of the web request events. UserData is a pointer that means nothing in a
// trace, and a body may be large or binary: the payloads say whether there was user data and how long the body is.
#include "framework/WebRequestEvents.h"

#include <nlohmann/json.hpp>

namespace framework {

WebRequestSuccessEventArgs* WebRequestSuccessEventArgs::Create(int serialId, std::string webRequestUri, int statusCode,
                                                               std::string bytes, void* userData) {
    auto* e = ReferencePool::Acquire<WebRequestSuccessEventArgs>();
    e->m_serialId = serialId;
    e->m_webRequestUri = std::move(webRequestUri);
    e->m_statusCode = statusCode;
    e->m_bytes = std::move(bytes);
    e->m_userData = userData;
    return e;
}

void WebRequestSuccessEventArgs::Clear() {
    m_serialId = 0;
    m_webRequestUri.clear();
    m_statusCode = 0;
    // A pooled instance must not keep a large body alive.
    std::string().swap(m_bytes);
    m_userData = nullptr;
}

nlohmann::json WebRequestSuccessEventArgs::Fields() const {
    return {{"SerialId", m_serialId},
            {"WebRequestUri", m_webRequestUri},
            {"StatusCode", m_statusCode},
            {"Bytes", m_bytes.size()},
            {"HasUserData", m_userData != nullptr}};
}

WebRequestFailureEventArgs* WebRequestFailureEventArgs::Create(int serialId, std::string webRequestUri, int statusCode,
                                                               std::string errorMessage, void* userData) {
    auto* e = ReferencePool::Acquire<WebRequestFailureEventArgs>();
    e->m_serialId = serialId;
    e->m_webRequestUri = std::move(webRequestUri);
    e->m_statusCode = statusCode;
    e->m_errorMessage = std::move(errorMessage);
    e->m_userData = userData;
    return e;
}

void WebRequestFailureEventArgs::Clear() {
    m_serialId = 0;
    m_webRequestUri.clear();
    m_statusCode = 0;
    m_errorMessage.clear();
    m_userData = nullptr;
}

nlohmann::json WebRequestFailureEventArgs::Fields() const {
    return {{"SerialId", m_serialId},
            {"WebRequestUri", m_webRequestUri},
            {"StatusCode", m_statusCode},
            {"ErrorMessage", m_errorMessage},
            {"HasUserData", m_userData != nullptr}};
}

}  // namespace framework
