/*
 * Runs HTTP transfers on a worker thread and passes tasks and results across through a shared
 * State. Add, Cancel and CancelAll change State's lists under its mutex and wake the thread; Run
 * swaps those lists out, turns tasks into Transfers with Start, drives libcurl, and sends finished
 * ones through Finish and Publish to the results that TakeResults collects. The easy handles and
 * the map of active transfers belong to the worker thread alone, so they need no lock. The
 * constructor must create the multi handle before the thread starts, and the destructor must join
 * the thread before freeing it.
 */
#include "framework/WebRequestWorker.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <unordered_map>
#include <utility>

#include <curl/curl.h>
#include <fmt/format.h>

namespace framework {

namespace {

constexpr long kMaxRedirects = 8;
constexpr int kIdlePollMs = 1000;  // the thread is woken for new work; this only bounds an idle wait

// Called by the constructor and by the static CheckUrl, which may run before any worker exists;
// call_once lets whichever comes first do the initialisation.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// One transfer in flight, owned by the worker thread.
struct Transfer {
    WebRequestTask task;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string bytes;
    bool overCap = false;
    char error[CURL_ERROR_SIZE] = {};

    // A handle that was added to the multi has to be removed from it first, which Run does through
    // drop. The header list goes last because libcurl uses it without copying it.
    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        if (headers) curl_slist_free_all(headers);
    }
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    // A body of exactly the cap passes: with a cap of 1000 and 900 bytes held, a chunk of 100 is
    // appended and one of 101 is refused.
    if (t->bytes.size() + n > t->task.maxResponseBytes) {
        // Returning less than was handed over makes libcurl abort the transfer.
        t->overCap = true;
        return 0;
    }
    t->bytes.append(data, n);
    return n;
}

// Drops trailing zeros for the message: 10.0 gives "10" and 2.5 gives "2.5".
std::string SecondsText(double seconds) { return fmt::format("{:.7g}", seconds); }

// The options of one transfer; false (with the reason in error) when libcurl refuses one.
bool Configure(Transfer& t, std::string& error) {
    CURL* e = t.easy;
    const WebRequestTask& task = t.task;
    bool ok = true;
    // After the first refusal the remaining calls do nothing, so one check at the end is enough.
    // curl_easy_setopt is variadic, so each value must already have the type its option expects:
    // 1L and not 1, curl_off_t for the _LARGE options.
    auto set = [&](CURLoption option, auto value) {
        if (ok && curl_easy_setopt(e, option, value) != CURLE_OK) {
            ok = false;
            error = "the transfer could not be set up";
        }
    };
    set(CURLOPT_URL, task.url.c_str());
    set(CURLOPT_PRIVATE, static_cast<void*>(&t));
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_ERRORBUFFER, t.error);
    set(CURLOPT_WRITEFUNCTION, &WriteBody);
    set(CURLOPT_WRITEDATA, static_cast<void*>(&t));
    // Whole transfer, waiting for a connection included.
    const double ms = std::ceil(task.timeoutSeconds * 1000.0);
    set(CURLOPT_TIMEOUT_MS, static_cast<long>(std::clamp(ms, 1.0, 2147483647.0)));
    // A body that says up front it is too long is refused before any of it is read.
    set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(task.maxResponseBytes));
    // A URL from a server (the region service's) must not reach files or other protocols, redirected or not.
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    set(CURLOPT_FOLLOWLOCATION, 1L);
    set(CURLOPT_MAXREDIRS, kMaxRedirects);
    // Never switched off.
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    set(CURLOPT_USERAGENT, "Velora");
#if LIBCURL_VERSION_NUM >= 0x075700
    // Ending a transfer whose name lookup is still running must not wait for the lookup.
    set(CURLOPT_QUICK_EXIT, 1L);
#endif
    // libcurl keeps the pointer to the body instead of copying it, so task.body must stay
    // unchanged until the transfer ends. The explicit size lets the body hold zero bytes.
    if (task.post) {
        set(CURLOPT_POST, 1L);
        set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(task.body.size()));
        set(CURLOPT_POSTFIELDS, task.body.data());
        if (!task.contentType.empty()) t.headers = curl_slist_append(t.headers, ("Content-Type: " + task.contentType).c_str());
        // No "Expect: 100-continue" round trip before larger bodies.
        t.headers = curl_slist_append(t.headers, "Expect:");
        set(CURLOPT_HTTPHEADER, t.headers);
    }
    return ok;
}

// The order of the cases decides the message. An HTTP error status comes first because libcurl
// reports a 404 as a completed transfer; the cap comes before the general codes because an abort
// by WriteBody would otherwise read as a plain write error. The body is handed over on success
// alone.
WebRequestResult Finish(Transfer& t, CURLcode code) {
    WebRequestResult r;
    r.serialId = t.task.serialId;
    r.milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t.task.queuedAt).count();
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    r.statusCode = static_cast<int>(status);
    if (status >= 400) {
        r.errorMessage = fmt::format("HTTP status {0}", status);
    } else if (t.overCap || code == CURLE_FILESIZE_EXCEEDED) {
        r.errorMessage = fmt::format("the response body is over the size cap of {0} bytes", t.task.maxResponseBytes);
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
        r.errorMessage = fmt::format("timed out after {0} s (the queue's time-out)", SecondsText(t.task.timeoutSeconds));
    } else if (code != CURLE_OK) {
        // libcurl does not fill the error buffer for every failure, so an empty one falls back to
        // the generic text for the code.
        r.errorMessage = t.error[0] ? std::string(t.error) : std::string(curl_easy_strerror(code));
    } else {
        r.success = true;
        r.bytes = std::move(t.bytes);
    }
    return r;
}

}  // namespace

struct WebRequestWorker::State {
    std::mutex mutex;
    std::vector<WebRequestTask> incoming;  // guarded by mutex, like the four below
    std::vector<int> cancels;
    bool cancelAll = false;
    bool stop = false;
    std::vector<WebRequestResult> results;
    // Lets TakeResults skip the mutex on frames with nothing to collect. It may stay true after a
    // cancel has emptied results; the next take then returns an empty list.
    std::atomic<bool> hasResults{false};
    // Read by both threads without the mutex: it is set before the thread starts and freed after
    // the join, and in between the other thread uses it for curl_multi_wakeup alone, which libcurl
    // allows from any thread.
    CURLM* multi = nullptr;

    void Run();
    void Start(WebRequestTask task, std::unordered_map<int, std::unique_ptr<Transfer>>& active);
    void Publish(WebRequestResult result);
};

void WebRequestWorker::State::Publish(WebRequestResult result) {
    std::lock_guard lock(mutex);
    results.push_back(std::move(result));
    hasResults.store(true, std::memory_order_release);
}

void WebRequestWorker::State::Start(WebRequestTask task, std::unordered_map<int, std::unique_ptr<Transfer>>& active) {
    // On the heap from the start, because Configure gives libcurl pointers into this object;
    // moving the unique_ptr into the map leaves its address unchanged.
    auto t = std::make_unique<Transfer>();
    t->task = std::move(task);
    t->easy = curl_easy_init();
    std::string error = "the transfer could not be set up";
    if (!t->easy || !Configure(*t, error) || curl_multi_add_handle(multi, t->easy) != CURLM_OK) {
        // A transfer that cannot start still publishes a failed result, so the caller is not left
        // waiting for its id. Finish fills in the id and the timing, and its message is then
        // replaced.
        WebRequestResult r = Finish(*t, CURLE_FAILED_INIT);
        r.errorMessage = error;
        Publish(std::move(r));
        return;
    }
    const int id = t->task.serialId;
    active[id] = std::move(t);
}

// Each round takes over the requests, applies them, lets libcurl do what it can without blocking,
// publishes what has finished, then sleeps in the poll.
void WebRequestWorker::State::Run() {
    std::unordered_map<int, std::unique_ptr<Transfer>> active;
    // Must come before the Transfer is erased, since erasing it cleans up the easy handle.
    auto drop = [&](Transfer& t) { curl_multi_remove_handle(multi, t.easy); };
    for (;;) {
        std::vector<WebRequestTask> added;
        std::vector<int> cancelled;
        bool dropAll = false;
        {
            // Swapping keeps the lock short: no libcurl call is made while the main thread could
            // be waiting for the mutex.
            std::lock_guard lock(mutex);
            if (stop) break;
            added.swap(incoming);
            cancelled.swap(cancels);
            dropAll = std::exchange(cancelAll, false);
        }
        if (dropAll) {
            for (auto& [id, t] : active) drop(*t);
            active.clear();
        }
        // Cancels run before the new tasks start. Cancel removes a task still in incoming by
        // itself, so an id listed here belongs to an earlier one, and a task added after the
        // cancel survives.
        for (int id : cancelled) {
            if (auto it = active.find(id); it != active.end()) {
                drop(*it->second);
                active.erase(it);
            }
        }
        for (auto& task : added) Start(std::move(task), active);

        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            void* priv = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &priv);
            auto* t = static_cast<Transfer*>(priv);
            // Copied out now, because removing the handle from the multi invalidates msg; the id
            // is copied too, as erasing the entry destroys the Transfer it comes from.
            const CURLcode code = msg->data.result;
            const int id = t->task.serialId;
            drop(*t);
            Publish(Finish(*t, code));
            active.erase(id);
        }
        // Waits for sockets, libcurl's own timers (time-outs included) or a wake-up from the main thread.
        curl_multi_poll(multi, nullptr, 0, kIdlePollMs, nullptr);
    }
    // Empties the multi handle before the destructor cleans it up.
    for (auto& [id, t] : active) drop(*t);
    active.clear();
}

WebRequestWorker::WebRequestWorker(int maxConnectionsPerHost) : m_state(std::make_unique<State>()) {
    GlobalInit();
    m_state->multi = curl_multi_init();
    if (maxConnectionsPerHost > 0)
        curl_multi_setopt(m_state->multi, CURLMOPT_MAX_HOST_CONNECTIONS, static_cast<long>(maxConnectionsPerHost));
    // The thread holds a plain pointer to State, which stays valid because the destructor joins
    // before m_state is released.
    m_thread = std::thread([s = m_state.get()] { s->Run(); });
}

WebRequestWorker::~WebRequestWorker() {
    Stop();
    if (m_state->multi) curl_multi_cleanup(m_state->multi);
}

void WebRequestWorker::Add(WebRequestTask task) {
    task.queuedAt = std::chrono::steady_clock::now();
    {
        std::lock_guard lock(m_state->mutex);
        // After Stop a task is discarded without a result.
        if (m_state->stop) return;
        m_state->incoming.push_back(std::move(task));
    }
    // A wake-up sent while the thread is busy is not lost: the next curl_multi_poll then returns
    // at once.
    curl_multi_wakeup(m_state->multi);
}

void WebRequestWorker::Cancel(int serialId) {
    {
        std::lock_guard lock(m_state->mutex);
        auto& in = m_state->incoming;
        const auto before = in.size();
        std::erase_if(in, [&](const WebRequestTask& t) { return t.serialId == serialId; });
        // Nothing removed from incoming means the worker may already have the task, so the id is
        // left for Run, which ignores ids it does not find.
        if (in.size() == before) m_state->cancels.push_back(serialId);
        std::erase_if(m_state->results, [&](const WebRequestResult& r) { return r.serialId == serialId; });
    }
    curl_multi_wakeup(m_state->multi);
}

void WebRequestWorker::CancelAll() {
    {
        std::lock_guard lock(m_state->mutex);
        m_state->incoming.clear();
        m_state->cancels.clear();
        m_state->results.clear();
        // Tasks added after this call are kept even if the thread has not woken yet, because Run
        // drops the active transfers before it starts new ones.
        m_state->cancelAll = true;
    }
    curl_multi_wakeup(m_state->multi);
}

std::vector<WebRequestResult> WebRequestWorker::TakeResults() {
    std::vector<WebRequestResult> out;
    if (!m_state->hasResults.load(std::memory_order_acquire)) return out;
    std::lock_guard lock(m_state->mutex);
    out.swap(m_state->results);
    m_state->hasResults.store(false, std::memory_order_relaxed);
    return out;
}

void WebRequestWorker::Stop() {
    {
        std::lock_guard lock(m_state->mutex);
        m_state->stop = true;
        m_state->incoming.clear();
        m_state->results.clear();
    }
    if (m_state->multi) curl_multi_wakeup(m_state->multi);
    // Makes a second call harmless, such as the destructor's after an explicit Stop.
    if (m_thread.joinable()) m_thread.join();
}

std::optional<std::string> WebRequestWorker::CheckUrl(std::string_view url) {
    if (url.empty()) return "empty URL";
    GlobalInit();
    const std::string text(url);
    CURLU* u = curl_url();
    if (!u) return "the URL could not be read";
    std::optional<std::string> refused;
    // With no flags libcurl does not guess a missing scheme, so a bare host name is refused as
    // malformed.
    const CURLUcode rc = curl_url_set(u, CURLUPART_URL, text.c_str(), 0);
    if (rc != CURLUE_OK) {
        refused = fmt::format("malformed URL ({0})", curl_url_strerror(rc));
    } else {
        char* scheme = nullptr;
        char* host = nullptr;
        curl_url_get(u, CURLUPART_SCHEME, &scheme, 0);
        curl_url_get(u, CURLUPART_HOST, &host, 0);
        const std::string s = scheme ? scheme : "";
        if (s != "http" && s != "https")
            refused = fmt::format("unsupported URL scheme '{0}' (http and https only)", s);
        else if (!host || !*host)
            refused = "malformed URL (no host)";
        curl_free(scheme);
        curl_free(host);
    }
    curl_url_cleanup(u);
    return refused;
}

std::string WebRequestWorker::Redacted(const std::string& url) {
    // Cheap test first: only an authority with '@' can carry a user or a password.
    const size_t start = url.find("://");
    if (start == std::string::npos) return url;
    const size_t end = url.find_first_of("/?#", start + 3);
    // The last '@' before the path, query or fragment ends the credentials: after the scheme,
    // "user:pw@host/a@b" becomes "host/a@b", keeping the '@' in the path.
    const size_t at = url.rfind('@', end == std::string::npos ? url.size() : end);
    if (at == std::string::npos || at < start + 3) return url;
    return url.substr(0, start + 3) + url.substr(at + 1);
}

}  // namespace framework
