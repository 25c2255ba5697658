/*
 * Turns requests into tasks for one worker and the worker's results into pooled events. GET, POST
 * and download calls all end in Add, which records the request in m_waiting and hands over a task
 * with the same serial id. Update later takes the results, and Deliver matches them to m_waiting
 * by that id. The map decides what is reported: a result whose id is gone is dropped. Once
 * OnDestroy or Shutdown has run, the queue stays closed, as nothing here resets m_shutDown.
 */
#include "framework/WebRequestComponent.h"

#include <cmath>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/Trace.h"
#include "framework/EventComponent.h"
#include "framework/ReferencePool.h"
#include "framework/WebRequestEvents.h"
#include "framework/WebRequestWorker.h"

namespace framework {

namespace {

// One override shared by every instance, built on first use and so independent of the order in
// which statics are initialised.
std::optional<float>& TimeoutOverride() {
    static std::optional<float> seconds;
    return seconds;
}

// Infinity would pass the comparison with 0; isfinite is what turns it down.
bool ValidTimeout(float seconds) { return std::isfinite(seconds) && seconds > 0.f; }

void TraceResult(int id, bool post, const std::string& url, bool success, int status, double ms,
                 const std::string& reason) {
    if (!engine::Trace::Enabled()) return;
    // The time is rounded to three decimals: 12.34567 ms is written as 12.346.
    nlohmann::json fields{{"id", id},
                          {"method", post ? "POST" : "GET"},
                          {"url", url},
                          {"outcome", success ? "success" : "failure"},
                          {"status", status},
                          {"ms", std::round(ms * 1000.0) / 1000.0}};
    if (!success) fields["reason"] = reason;
    engine::Trace::Emit("web", std::move(fields));
}

}  // namespace

WebRequestComponent::WebRequestComponent() = default;
WebRequestComponent::~WebRequestComponent() { StopWorker(); }

void WebRequestComponent::OverrideTimeout(std::optional<float> seconds) { TimeoutOverride() = seconds; }

// A valid override wins, then a valid field, then the default: an override of 0 with a field of 30
// gives 30. Add reads this for each request, so a change affects only requests added later.
float WebRequestComponent::Timeout() const {
    if (const auto& o = TimeoutOverride(); o && ValidTimeout(*o)) return *o;
    return ValidTimeout(timeout) ? timeout : kDefaultTimeout;
}

// The sign is tested before the cast, since a negative int would become a huge size_t.
std::size_t WebRequestComponent::MaxResponseBytes() const {
    return static_cast<std::size_t>(maxResponseBytes > 0 ? maxResponseBytes : kDefaultMaxResponseBytes);
}

// Only warns and leaves the fields as they are; the fallbacks are applied where the values are
// read.
void WebRequestComponent::OnAwake() {
    if (!ValidTimeout(timeout))
        engine::Log::Warning("WebRequestComponent field timeout: {0} s is not a time above 0; the default {1} s is used",
                             timeout, kDefaultTimeout);
    if (maxResponseBytes <= 0)
        engine::Log::Warning(
            "WebRequestComponent field maxResponseBytes: {0} is not a size above 0; the default {1} bytes is used",
            maxResponseBytes, kDefaultMaxResponseBytes);
    if (maxConnectionsPerHost < 0)
        engine::Log::Warning("WebRequestComponent field maxConnectionsPerHost: {0} is below 0; no limit is used",
                             maxConnectionsPerHost);
}

int WebRequestComponent::AddWebRequest(const std::string& url, void* userData) {
    return Add(url, false, {}, {}, userData);
}

int WebRequestComponent::AddWebRequest(const std::string& url, std::string postData, const std::string& contentType,
                                       void* userData) {
    return Add(url, true, std::move(postData), contentType, userData);
}

int WebRequestComponent::AddDownloadRequest(const std::string& url, std::size_t maxResponseBytes, void* userData) {
    return Add(url, false, {}, {}, userData, maxResponseBytes);
}

// A maxBytes of 0 means the queue's own cap. The shutdown check comes before an id is taken, so a
// call that answers 0 does not move LastSerialId.
int WebRequestComponent::Add(const std::string& url, bool post, std::string body, const std::string& contentType,
                             void* userData, std::size_t maxBytes) {
    if (m_shutDown) {
        engine::Log::Warning("WebRequestComponent: the queue has shut down; the request for {0} is not sent",
                             WebRequestWorker::Redacted(url));
        return 0;
    }
    const int id = m_nextSerialId++;
    const std::string shown = WebRequestWorker::Redacted(url);
    // A refused URL uses up an id but never enters m_waiting and does not start the worker. Its
    // failure event goes to Fire before the caller has the id, so a handler should not count on
    // the caller having stored it.
    if (auto refused = WebRequestWorker::CheckUrl(url)) {
        TraceResult(id, post, shown, false, 0, 0.0, *refused);
        Fire(WebRequestFailureEventArgs::Create(id, shown, 0, std::move(*refused), userData));
        return id;
    }
    if (!m_worker) m_worker = std::make_unique<WebRequestWorker>(maxConnectionsPerHost > 0 ? maxConnectionsPerHost : 0);
    // The entry keeps the redacted URL for traces and events, while the task gets the URL exactly
    // as passed in.
    m_waiting[id] = Waiting{post, shown, userData};
    WebRequestTask task;
    task.serialId = id;
    task.post = post;
    task.url = url;
    task.body = std::move(body);
    task.contentType = contentType;
    task.timeoutSeconds = Timeout();
    task.maxResponseBytes = maxBytes > 0 ? maxBytes : MaxResponseBytes();
    m_worker->Add(std::move(task));
    return id;
}

// Erasing the entry is what keeps the event from being fired, even if the worker has already
// finished the request; Cancel then tells the worker to drop it.
bool WebRequestComponent::RemoveWebRequest(int serialId) {
    if (m_waiting.erase(serialId) == 0) return false;
    if (m_worker) m_worker->Cancel(serialId);
    return true;
}

int WebRequestComponent::RemoveAllWebRequests() {
    const int n = WaitingCount();
    m_waiting.clear();
    if (m_worker) m_worker->CancelAll();
    return n;
}

void WebRequestComponent::Update() {
    if (!m_worker || m_waiting.empty()) return;
    // Each id is looked up again in Deliver, so a request removed by a handler during this batch
    // is skipped.
    for (WebRequestResult& r : m_worker->TakeResults()) Deliver(r);
}

void WebRequestComponent::Deliver(WebRequestResult& r) {
    auto it = m_waiting.find(r.serialId);
    if (it == m_waiting.end()) return;  // removed after it had finished
    // The entry is moved out and erased before the event is fired: a handler that adds a request
    // may rehash the map and invalidate the iterator, and WaitingCount must no longer include this
    // one.
    Waiting w = std::move(it->second);
    m_waiting.erase(it);
    // Traced before the calls below move the URL and the error message away.
    TraceResult(r.serialId, w.post, w.url, r.success, r.statusCode, r.milliseconds, r.errorMessage);
    if (r.success)
        Fire(WebRequestSuccessEventArgs::Create(r.serialId, std::move(w.url), r.statusCode, std::move(r.bytes), w.userData));
    else
        Fire(WebRequestFailureEventArgs::Create(r.serialId, std::move(w.url), r.statusCode, std::move(r.errorMessage),
                                                w.userData));
}

// Passes the event on to the event component; without one, the event goes back to the reference
// pool here, as nobody else would release it.
void WebRequestComponent::Fire(GameEventArgs* e) {
    if (auto* events = FrameworkRegistry::Get<EventComponent>()) {
        events->Fire(this, e);
        return;
    }
    ReferencePool::Release(e);
}

// Drops the waiting requests without firing failure events. A second call finds no worker and does
// nothing more, so Shutdown, OnDestroy and the destructor can follow one another.
void WebRequestComponent::StopWorker() {
    m_waiting.clear();
    if (m_worker) {
        m_worker->Stop();
        m_worker.reset();
    }
}

void WebRequestComponent::OnDestroy() {
    // Set before the worker goes; otherwise a later Add would create a new one.
    m_shutDown = true;
    StopWorker();
}

void WebRequestComponent::Shutdown() {
    m_shutDown = true;
    StopWorker();
}

}  // namespace framework
