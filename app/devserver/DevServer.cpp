/*
 * Serves HTTP requests from an endpoint table and spoils the answers on their way out as the fault
 * switches ask. One handler takes each routed request: it converts it, lets the admin code or the
 * first fitting endpoint build an answer, applies the path's fault, writes the log line, then
 * waits, closes or sends. Connections run on threads of their own, so handlers overlap and read
 * the endpoint table without a lock; the table has to be filled before serving begins. Bind comes
 * before Run, and Stop wakes waiting handlers through a pipe before it ends the listener.
 */
#include "app/devserver/DevServer.h"

#include <atomic>
#include <dirent.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <thread>

#include <fmt/format.h>
#include <httplib.h>

#include "app/devserver/RequestLog.h"
#include "online/Utf16Json.h"

namespace velora::devserver {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kLoggedBodyBytes = 64 * 1024;
// The pause between two looks at a hung connection that has unread bytes, where poll would return
// at once.
constexpr int kPollMs = 50;

// One thread per connection, so a hanging answer never keeps another client waiting for a free worker.
class ConnectionThreads : public httplib::TaskQueue {
public:
    // Finished threads are joined before a new one is added, so the list follows the open
    // connections rather than growing with every one served.
    void enqueue(std::function<void()> fn) override {
        std::lock_guard lock(m_mutex);
        Reap();
        // The thread and its entry share the flag, because the vector may move the entry while the
        // thread runs. It is set last, so a join after seeing it true is short.
        auto done = std::make_shared<std::atomic<bool>>(false);
        m_threads.push_back({std::thread([fn = std::move(fn), done] {
                                 fn();
                                 done->store(true);
                             }),
                             done});
    }
    void shutdown() override {
        // The entries are moved out under the lock and joined outside it, so a long wait for a
        // connection does not hold the mutex.
        std::vector<Entry> all;
        {
            std::lock_guard lock(m_mutex);
            all.swap(m_threads);
        }
        for (auto& e : all) e.thread.join();
    }

private:
    struct Entry {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    // The caller holds m_mutex. Each thread is joined before its entry is erased: destroying a
    // std::thread that is still joinable terminates the process.
    void Reap() {
        std::erase_if(m_threads, [](Entry& e) {
            if (!e.done->load()) return false;
            e.thread.join();
            return true;
        });
    }
    std::mutex m_mutex;
    std::vector<Entry> m_threads;
};

// The port in host byte order, or -1 for other address families, which equals no real port.
int PortOf(const sockaddr_storage& a) {
    if (a.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in&>(a).sin_port);
    if (a.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(a).sin6_port);
    return -1;
}

// The socket of the connection a request came on: httplib does not hand it to handlers, and the hang and close
// switches need it (to notice a client that gives up, to close without answering). Found among the process's
// descriptors by the connection's two ports; -1 when not found.
int FindConnectionSocket(int localPort, int remotePort) {
    DIR* dir = opendir("/proc/self/fd");
    if (!dir) return -1;
    int found = -1;
    while (dirent* entry = readdir(dir)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        // Skips "." and "..", which are not numbers, and the descriptor that this directory scan
        // itself opened.
        if (end == entry->d_name || *end != '\0' || fd == dirfd(dir)) continue;
        sockaddr_storage local{}, peer{};
        socklen_t localLength = sizeof local, peerLength = sizeof peer;
        // Files and pipes fail here; the listening socket, which has the same local port, fails at
        // getpeername because it has no peer. A client's socket in this same process has the two
        // ports the other way round and does not match either.
        if (getsockname(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&local), &localLength) != 0) continue;
        if (getpeername(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0) continue;
        if (PortOf(local) == localPort && PortOf(peer) == remotePort) {
            found = static_cast<int>(fd);
            break;
        }
    }
    closedir(dir);
    // The descriptor still belongs to httplib: callers may poll it or shut it down, but must not
    // close it.
    return found;
}

// Bytes that are neither JSON nor UTF-8 (the first is 0xFF), different for every request.
std::string Garbage(std::size_t n) {
    static std::atomic<std::uint64_t> counter{0x9E3779B97F4A7C15ull};
    // The lowest bit is forced on because the shifts and xors below would turn a zero state into
    // zeros for ever.
    std::uint64_t x = counter.fetch_add(0x9E3779B97F4A7C15ull) | 1;
    std::string out(n, '\0');
    for (std::size_t i = 0; i < n; ++i) {
        x ^= x << 13, x ^= x >> 7, x ^= x << 17;
        out[i] = static_cast<char>(x >> 56);
    }
    if (n) out[0] = static_cast<char>(0xFF);
    return out;
}

// Every 97th byte turned over (the first included): the same length, never the same bytes.
void Corrupt(std::string& body) {
    // In a body of 200 bytes the bytes at 0, 97 and 194 change. A leading '{' (0x7B) becomes 0x84,
    // which cannot start a UTF-8 character; an empty body stays empty.
    for (size_t i = 0; i < body.size(); i += 97) body[i] = static_cast<char>(~static_cast<unsigned char>(body[i]));
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes one name or value: "a%20b" gives "a b" (2 * 16 + 0 = 32), and '+' gives a space too. A
// '%' without two hex digits after it, as in "100%" or "%zz", is kept as it stands.
std::string DecodeQueryPart(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out += ' ';
        } else if (s[i] == '%' && i + 2 < s.size() && HexDigit(s[i + 1]) >= 0 && HexDigit(s[i + 2]) >= 0) {
            out += static_cast<char>(HexDigit(s[i + 1]) * 16 + HexDigit(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// The parameters of the URL's query only (httplib adds those of a form body to the same list).
std::multimap<std::string, std::string> QueryParams(const std::string& target) {
    // A multimap, so a repeated name keeps all its values. "a=1&&b" gives a = "1" and b = "": the
    // empty pair is skipped and a name without '=' gets an empty value. Only the first '=' splits,
    // so "a=b=c" gives a = "b=c".
    std::multimap<std::string, std::string> params;
    const size_t q = target.find('?');
    if (q == std::string::npos) return params;
    std::string_view rest(target);
    rest.remove_prefix(q + 1);
    while (!rest.empty()) {
        const size_t amp = rest.find('&');
        const std::string_view pair = rest.substr(0, amp);
        const size_t eq = pair.find('=');
        if (!pair.empty())
            params.emplace(DecodeQueryPart(pair.substr(0, eq)), eq == std::string_view::npos ? "" : DecodeQueryPart(pair.substr(eq + 1)));
        if (amp == std::string_view::npos) break;
        rest.remove_prefix(amp + 1);
    }
    return params;
}

// Leaves matches empty; the handler fills it once an endpoint's pattern has matched.
DevRequest Convert(const httplib::Request& req) {
    DevRequest r;
    r.method = req.method;
    r.path = req.path;
    r.target = req.target;
    r.params = QueryParams(req.target);
    r.contentType = req.get_header_value("Content-Type");
    r.body = req.body;
    return r;
}

}  // namespace

DevAnswer DevAnswer::Json(int status, const nlohmann::ordered_json& body) {
    return {status, VeloraGame::Utf16Json::Dump(body), "application/json"};
}

// The status goes out twice, as the HTTP status and as "code" in the body.
DevAnswer DevAnswer::Error(int status, const std::string& message) {
    return Json(status, {{"code", status}, {"msg", message}});
}

// httplib listens with a backlog of 5: a burst of new connections beyond it waits a second for the retried SYN.
struct HttpServer : httplib::Server {
    // Works only after a bind, when the socket exists. Calling listen again on a listening socket
    // replaces its backlog; the system may cap the value.
    void WidenBacklog() {
        if (svr_sock_ != INVALID_SOCKET) ::listen(svr_sock_, SOMAXCONN);
    }
};

struct DevServer::Impl {
    HttpServer server;
    Clock::time_point started = Clock::now();
    // Readable once the server stops: every hang and delay waits on it, so they sleep without waking up to look.
    int stopPipe[2] = {-1, -1};

    // Without a pipe both ends stay -1: poll ignores a negative descriptor, so waits still work
    // but run their full time when the server stops.
    Impl() {
        if (::pipe2(stopPipe, O_CLOEXEC) != 0) stopPipe[0] = stopPipe[1] = -1;
    }
    ~Impl() {
        for (int fd : stopPipe)
            if (fd >= 0) ::close(fd);
    }
    // Nothing reads the byte, so the pipe stays readable and ends every wait, those already
    // running and those that begin later.
    void SignalStop() {
        if (stopPipe[1] >= 0) {
            const char c = 1;
            [[maybe_unused]] ssize_t n = ::write(stopPipe[1], &c, 1);
        }
    }
    // Caps one poll at a second, which also keeps the value within poll's int; callers loop until
    // it answers 0. With 2500 ms left the slices are 1000, 1000 and about 500 ms.
    int MsLeft(Clock::time_point until) const {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        return static_cast<int>(std::clamp<long long>(left, 0, 1000));
    }

    // Sleeps ms milliseconds, or less when the server stops.
    void Sleep(double ms) const {
        const auto until = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(ms));
        for (int left = MsLeft(until); left > 0; left = MsLeft(until)) {
            pollfd p{stopPipe[0], POLLIN, 0};
            // Zero means that only this slice ran out. Anything else, the stop byte or a failed
            // poll, ends the sleep early.
            if (::poll(&p, 1, left) != 0) return;
        }
    }

    // Holds the connection until the client closes it, the time is up or the server stops.
    void Hang(int fd, double seconds) const {
        const auto until = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
        for (int left = MsLeft(until); left > 0; left = MsLeft(until)) {
            pollfd p[2] = {{stopPipe[0], POLLIN, 0}, {fd, POLLIN | POLLRDHUP, 0}};
            // With no socket found (fd is -1) only the stop pipe is watched, and the hang lasts
            // until its time is up or the server stops.
            const int n = ::poll(p, fd >= 0 ? 2 : 1, left);
            if (n < 0 || p[0].revents) return;
            if (n == 0) continue;
            if (p[1].revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) return;
            char c;
            // Peeking leaves the bytes in place for httplib. Zero means the client has closed its
            // side; -1 means there is nothing to read just now, and the hang goes on.
            if (::recv(fd, &c, 1, MSG_PEEK | MSG_DONTWAIT) == 0) return;
            // The client sent more than its request; do not spin on it.
            std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
        }
    }
};

DevServer::DevServer(DevServerOptions options) : m_options(options), m_impl(std::make_unique<Impl>()) {
    httplib::Server& s = m_impl->server;
    // httplib owns the queue returned here and deletes it when it is done.
    s.new_task_queue = [] { return new ConnectionThreads(); };
    s.set_tcp_nodelay(true);
    // httplib's default adds SO_REUSEPORT, with which a second server on a taken port starts and shares it.
    s.set_socket_options([](socket_t sock) {
        // Lets a restarted server take its port again while old connections still linger in
        // TIME_WAIT.
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    // An idle kept-alive connection holds its thread this long, and stopping waits for it.
    s.set_keep_alive_timeout(1);
    // 16 MiB; httplib refuses a larger body itself, so such a request does not reach an endpoint.
    s.set_payload_max_length(16u << 20);
    auto handler = [this](const httplib::Request& req, httplib::Response& res) {
        const auto arrived = Clock::now();
        DevRequest r = Convert(req);
        // Tests the start of the path only, slash included: "/admin/x" is admin, "/admin" goes
        // through the endpoint table.
        const bool admin = r.path.rfind("/admin/", 0) == 0;
        const Endpoint* endpoint = nullptr;
        DevAnswer answer;
        if (admin) {
            answer = Admin(r);
        } else {
            // Tells a 405 from a 404: set when a pattern fits the path, even if the method does
            // not. The search then goes on, since a later entry may serve the same path with the
            // right method.
            bool pathKnown = false;
            for (const Endpoint& e : m_endpoints) {
                std::smatch m;
                if (!std::regex_match(r.path, m, e.pattern)) continue;
                pathKnown = true;
                if (e.method != r.method) continue;
                endpoint = &e;
                // Group 0 is the whole path, so the copy starts at 1. A group that took no part in
                // the match gives an empty string, which keeps the positions steady.
                for (size_t i = 1; i < m.size(); ++i) r.matches.push_back(m[i].str());
                break;
            }
            if (endpoint) {
                try {
                    // The endpoint runs before the fault is applied, so its effects stand even
                    // when the client never gets the answer.
                    answer = endpoint->handle(r);
                } catch (const std::exception& ex) {
                    answer = DevAnswer::Error(500, std::string("the endpoint failed: ") + ex.what());
                }
            } else if (pathKnown) {
                answer = DevAnswer::Error(405, fmt::format("{0} is not served at {1}", r.method, r.path));
            } else {
                answer = DevAnswer::Error(404, fmt::format("no endpoint for {0} {1}", r.method, r.path));
            }
        }
        // Unknown paths take faults as well. Admin requests do not, so a switch on any path can
        // still be turned off.
        const Fault fault = admin ? Fault{} : m_faults.Take(r.path);
        // The answer is replaced before the log line is built, so the log shows the status that is
        // sent, not the endpoint's own.
        if (fault.mode == FaultMode::Status500) answer = DevAnswer::Error(500, "fault switch: status 500");
        if (fault.mode == FaultMode::Corrupt) Corrupt(answer.body);
        if (fault.mode == FaultMode::Garbage) answer = {200, Garbage(fault.garbageBytes), "application/octet-stream"};
        const bool answers = fault.mode != FaultMode::Hang && fault.mode != FaultMode::Close;

        // Written before any delay or hang, so the line is there while the client still waits; "t"
        // is the time of arrival, in seconds since the server was made, rounded to milliseconds.
        if (m_options.log) {
            nlohmann::ordered_json query = nlohmann::ordered_json::object();
            // A JSON object holds a name once, so the last value of a repeated parameter wins
            // here; "target" still has them all.
            for (const auto& [k, v] : r.params) query[k] = v;
            nlohmann::ordered_json line{
                {"t", std::round(std::chrono::duration<double>(arrived - m_impl->started).count() * 1000.0) / 1000.0},
                {"method", r.method},
                {"path", r.path},
                {"target", r.target},
                {"query", query},
                {"contentType", r.contentType},
                {"bodyBytes", r.body.size()},
                {"body", r.body.substr(0, kLoggedBodyBytes)},
                {"remote", fmt::format("{0}:{1}", req.remote_addr, req.remote_port)},
                {"endpoint", admin ? nlohmann::ordered_json("admin")
                                   : endpoint ? nlohmann::ordered_json(endpoint->name) : nlohmann::ordered_json(nullptr)},
                {"fault", FaultModeName(fault.mode)},
                {"status", answers ? nlohmann::ordered_json(answer.status) : nlohmann::ordered_json(nullptr)}};
            // "bodyBytes" keeps the full size, so a reader can tell how much was left out.
            if (r.body.size() > kLoggedBodyBytes) line["bodyTruncated"] = true;
            m_options.log->Write(line);
        }

        // The delay applies with every mode, and comes before a hang or a close begins.
        if (fault.delayMs > 0) m_impl->Sleep(fault.delayMs);
        if (fault.mode == FaultMode::Hang) {
            m_impl->Hang(FindConnectionSocket(req.local_port, req.remote_port), fault.hangSeconds.value_or(m_options.hangSeconds));
        } else if (fault.mode == FaultMode::Close) {
            // Shutting down ends the connection but leaves the descriptor open for httplib.
            // Closing it would free the number for another connection while httplib still uses it.
            const int fd = FindConnectionSocket(req.local_port, req.remote_port);
            if (fd >= 0) {
                ::shutdown(fd, SHUT_RDWR);
            } else {
                // Without the socket: the status line and headers go out, then the connection closes before the body.
                res.status = 200;
                res.set_content_provider(64, "application/octet-stream",
                                         [](size_t, size_t, httplib::DataSink&) { return false; });
                return;
            }
        }
        res.status = answer.status;
        if (fault.mode == FaultMode::Cut) {
            // The whole length announced, half of the bytes sent, then the connection closed.
            auto body = std::make_shared<std::string>(std::move(answer.body));
            // A body of 101 bytes is announced as 101 and sent as 50: the first call writes bytes
            // 0 to 49, and the next, at offset 50, returns false, which drops the connection. The
            // provider runs after this handler has returned, hence the shared body.
            const size_t half = body->size() / 2;
            res.set_content_provider(body->size(), answer.contentType, [body, half](size_t offset, size_t, httplib::DataSink& sink) {
                if (offset >= half) return false;
                return sink.write(body->data() + offset, half - offset);
            });
            return;
        }
        if (fault.mode == FaultMode::Garbage && fault.chunked) {
            auto body = std::make_shared<std::string>(std::move(answer.body));
            res.set_chunked_content_provider(answer.contentType, [body, sent = size_t(0)](size_t, httplib::DataSink& sink) mutable {
                // 40000 bytes go out as 16384, 16384 and 7232. An empty body writes nothing and is
                // done on the first call.
                const size_t n = std::min<size_t>(16 * 1024, body->size() - sent);
                if (n > 0 && !sink.write(body->data() + sent, n)) return false;
                sent += n;
                if (sent >= body->size()) sink.done();
                return true;
            });
            return;
        }
        res.set_content(answer.body, answer.contentType);
    };
    // The pattern takes every path, so the 404 and 405 answers, the faults and the log are all
    // decided in the handler and not by httplib.
    s.Get(".*", handler);
    s.Post(".*", handler);
    s.Put(".*", handler);
    s.Delete(".*", handler);
}

// A thread still inside Run uses m_impl, so it must have returned before the server is destroyed.
DevServer::~DevServer() { Stop(); }

// Order counts, as the first entry that fits path and method wins. Handlers walk this vector
// unlocked and keep a pointer into it, so adding while the server runs could move entries under
// them.
void DevServer::AddEndpoint(Endpoint endpoint) { m_endpoints.push_back(std::move(endpoint)); }

int DevServer::Bind(const std::string& host, int port) {
    int bound = -1;
    if (port == 0) bound = m_impl->server.bind_to_any_port(host);
    else if (m_impl->server.bind_to_port(host, port)) bound = port;
    // Covers both ways of binding; on failure the base URL is left as it was.
    if (bound <= 0) return -1;
    m_impl->server.WidenBacklog();
    const std::string shownHost = host.find(':') != std::string::npos ? "[" + host + "]" : host;
    m_baseUrl = fmt::format("http://{0}:{1}/", shownHost, bound);
    return bound;
}

// Needs a successful Bind first, and blocks the calling thread while it serves.
bool DevServer::Run() { return m_impl->server.listen_after_bind(); }

void DevServer::Stop() {
    std::lock_guard<std::mutex> lock(m_stopMutex);
    if (m_stopped) return;
    m_stopped = true;
    // Signalled first, because the end of serving joins the connection threads, and one in a long
    // hang would hold that up for the rest of its time.
    m_impl->SignalStop();
    m_impl->server.stop();
}

nlohmann::ordered_json DevServer::EndpointList() const {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const Endpoint& e : m_endpoints) list.push_back({{"name", e.name}, {"method", e.method}, {"path", e.path}});
    return list;
}

DevAnswer DevServer::Admin(const DevRequest& r) {
    if (r.path == "/admin/endpoints" && r.method == "GET") return DevAnswer::Json(200, {{"endpoints", EndpointList()}});
    if (r.path != "/admin/faults") return DevAnswer::Error(404, fmt::format("no admin endpoint for {0} {1}", r.method, r.path));
    // DELETE, POST and GET all end at the last line, so each answers with the switches as they now
    // stand.
    if (r.method == "DELETE") m_faults.Clear();
    else if (r.method == "POST") {
        // Changes are collected and checked before one is set: if the third of three switches is
        // bad, the first two are not applied either.
        std::vector<std::pair<std::string, Fault>> changes;
        try {
            const nlohmann::ordered_json body = VeloraGame::Utf16Json::Parse(r.body);
            if (!body.is_object()) throw ConfigError("the body: expected a JSON object");
            if (body.contains("faults")) {
                if (body.size() != 1) throw ConfigError("the body: \"faults\" goes alone");
                if (!body["faults"].is_object()) throw ConfigError("faults: expected an object of path: switch");
                for (const auto& [path, spec] : body["faults"].items()) changes.emplace_back(path, ParseFault(spec, "faults." + path));
            } else {
                if (!body.contains("path") || !body["path"].is_string())
                    throw ConfigError("path: expected the path of the switch (a string starting with '/')");
                // A copy without "path", so that ParseFault gets just the switch's own settings,
                // as in the "faults" form.
                nlohmann::ordered_json spec = body;
                spec.erase("path");
                changes.emplace_back(body["path"].get<std::string>(), ParseFault(spec, "the switch"));
            }
            // Checks both forms of the body in one place.
            for (const auto& [path, fault] : changes)
                if (path.empty() || path[0] != '/') throw ConfigError(fmt::format("'{0}': expected a path starting with '/'", path));
        } catch (const VeloraGame::JsonTextError& e) {
            return DevAnswer::Error(400, std::string("the body is not JSON: ") + e.what());
        } catch (const ConfigError& e) {
            return DevAnswer::Error(400, e.what());
        }
        // Reached only when the whole body was good. Each switch is set by a call of its own, so a
        // request running meanwhile may meet some of them and not yet the others.
        for (const auto& [path, fault] : changes) m_faults.Set(path, fault);
    } else if (r.method != "GET") {
        return DevAnswer::Error(405, fmt::format("{0} is not served at {1}", r.method, r.path));
    }
    return DevAnswer::Json(200, {{"faults", m_faults.ToJson()}});
}

}  // namespace velora::devserver
