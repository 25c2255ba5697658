// The web request queue against the real developer server on loopback (support/DevServerProcess.h): requests come
// back as events on the main thread in a later frame with their own user data; every way a request fails; the
// time-out, the size cap, refused URLs, TLS verification, and ending the queue while requests hang.
#include "framework/WebRequestComponent.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/Trace.h"
#include "framework/EventComponent.h"
#include "framework/EventPool.h"
#include "framework/FrameworkComponent.h"
#include "framework/WebRequestEvents.h"
#include "support/DevServerProcess.h"

using framework::EventHandler;
using framework::GameEventArgs;
using framework::WebRequestComponent;
using framework::WebRequestFailureEventArgs;
using framework::WebRequestSuccessEventArgs;
using Clock = std::chrono::steady_clock;

namespace {

double SecondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

struct Result {
    bool success = false;
    int serialId = 0;
    int status = 0;
    std::string bytes;
    std::string error;
    std::string url;
    void* userData = nullptr;
    void* sender = nullptr;
    std::uint64_t frame = 0;
    std::thread::id thread;
};

// A headless engine with the event component on one object and the queue on the root "Corvane", so the queue can
// be destroyed while the events still have somewhere to go.
class WebWorld {
public:
    WebWorld()
        : engine(engine::EngineOptions{.assetsDir = VELORA_FIXTURES_DIR "/framework/assets", .dataDir = {}}) {
        framework::FrameworkRegistry::Clear();
        eventsObject = engine.CreateObject("Events");
        events = eventsObject->AddComponent<framework::EventComponent>();
        root = engine.CreateObject("Corvane");
        web = root->AddComponent<WebRequestComponent>();
        events->Subscribe(WebRequestSuccessEventArgs::EventId, EventHandler::Bind(this, &WebWorld::OnSuccess));
        events->Subscribe(WebRequestFailureEventArgs::EventId, EventHandler::Bind(this, &WebWorld::OnFailure));
    }
    ~WebWorld() { framework::FrameworkRegistry::Clear(); }

    void Frame() { engine.Frame(1.0 / 60.0); }
    // Frames (a millisecond apart) until n results are in or the time is up.
    bool RunUntil(size_t n, double seconds = 10) {
        const auto start = Clock::now();
        while (results.size() < n && SecondsSince(start) < seconds) {
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return results.size() >= n;
    }
    void RunFor(double seconds) {
        const auto start = Clock::now();
        while (SecondsSince(start) < seconds) {
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    const Result* For(int serialId) const {
        for (const Result& r : results)
            if (r.serialId == serialId) return &r;
        return nullptr;
    }
    std::uint64_t FrameNow() { return engine.GetTime().FrameCount(); }

    engine::Engine engine;
    engine::SceneObject* eventsObject = nullptr;
    engine::SceneObject* root = nullptr;
    framework::EventComponent* events = nullptr;
    WebRequestComponent* web = nullptr;
    std::vector<Result> results;

private:
    void Record(void* sender, Result r) {
        r.sender = sender;
        r.frame = engine.GetTime().FrameCount();
        r.thread = std::this_thread::get_id();
        results.push_back(std::move(r));
    }
    void OnSuccess(void* sender, const GameEventArgs& e) {
        auto& s = static_cast<const WebRequestSuccessEventArgs&>(e);
        Record(sender, {true, s.SerialId(), s.StatusCode(), s.GetWebResponseBytes(), "", s.WebRequestUri(), s.UserData(), {}, 0, {}});
    }
    void OnFailure(void* sender, const GameEventArgs& e) {
        auto& f = static_cast<const WebRequestFailureEventArgs&>(e);
        Record(sender, {false, f.SerialId(), f.StatusCode(), "", f.ErrorMessage(), f.WebRequestUri(), f.UserData(), {}, 0, {}});
    }
};

// A loopback port nothing listens on (bound, then let go).
int UnusedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
    ::close(fd);
    return ntohs(a.sin_port);
}

TEST(WebRequestQueue, RequestsComeBackOnTheMainThreadInALaterFrameEachWithItsOwnUserData) {
    devtest::DevServerProcess server({"--fault", "/custom/infoEn={\"mode\":\"normal\",\"delayMs\":300}"});
    WebWorld w;
    int slow = 0, region = 0, report = 0;
    const std::string body = R"({"opCode":1,"data":{"id":"velora-desktop","version":"1.0.0"}})";
    const std::uint64_t addedIn = w.FrameNow();
    const int idSlow = w.web->AddWebRequest(server.Url("custom/infoEn?info=0"), &slow);
    const int idRegion = w.web->AddWebRequest(server.Url("region"), &region);
    const int idReport = w.web->AddWebRequest(server.Url("gameOpNormal"), body, "application/json", &report);
    EXPECT_EQ(w.web->WaitingCount(), 3);
    EXPECT_EQ(idRegion, idSlow + 1);
    EXPECT_EQ(idReport, idRegion + 1);
    ASSERT_TRUE(w.RunUntil(3));

    EXPECT_EQ(w.results.back().serialId, idSlow) << "the delayed answer comes last";
    const std::pair<int, void*> expected[] = {{idSlow, &slow}, {idRegion, &region}, {idReport, &report}};
    for (auto [id, userData] : expected) {
        const Result* r = w.For(id);
        ASSERT_NE(r, nullptr) << id;
        EXPECT_TRUE(r->success) << id << ": " << r->error;
        EXPECT_EQ(r->status, 200);
        EXPECT_EQ(r->userData, userData) << id;
        EXPECT_EQ(r->sender, w.web);
        EXPECT_GT(r->frame, addedIn);
        EXPECT_EQ(r->thread, std::this_thread::get_id());
    }
    EXPECT_EQ(nlohmann::json::parse(w.For(idRegion)->bytes)["data"]["city"], "上海");
    EXPECT_EQ(nlohmann::json::parse(w.For(idReport)->bytes), (nlohmann::json{{"code", 0}, {"msg", "ok"}}));
    EXPECT_EQ(w.web->WaitingCount(), 0);

    // The POST reached the server with its body and content type, once.
    auto posts = server.RequestsTo("/gameOpNormal");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0]["method"], "POST");
    EXPECT_EQ(posts[0]["contentType"], "application/json");
    EXPECT_EQ(posts[0]["body"], body);
}

// Several requests in flight at once, each answered its own way; each result carries the user data of its request.
TEST(WebRequestQueue, EveryAnswerEndsAsItsOwnSuccessOrFailure) {
    devtest::DevServerProcess server({"--fault", "/custom/verify=500", "--fault", "/closed=close", "--fault", "/junk=garbage"});
    struct Case {
        const char* name;
        std::string url;
        bool success;
        int status;
        const char* reason;
    };
    const std::vector<Case> cases{
        {"an answer", server.Url("custom/infoEn?info=0"), true, 200, ""},
        {"no endpoint: status 404", server.Url("nothing-here"), false, 404, "HTTP status 404"},
        {"a bad request: status 400", server.Url("custom/infoEn"), false, 400, "HTTP status 400"},
        {"the 500 switch", server.Url("custom/verify"), false, 500, "HTTP status 500"},
        {"the connection closed without an answer", server.Url("closed"), false, 0, ""},
        {"garbage is an answer all the same", server.Url("junk"), true, 200, ""},
        {"nothing listening", "http://127.0.0.1:" + std::to_string(UnusedPort()) + "/", false, 0, ""},
    };
    WebWorld w;
    std::vector<int> ids;
    for (const Case& c : cases) ids.push_back(w.web->AddWebRequest(c.url, const_cast<Case*>(&c)));
    ASSERT_TRUE(w.RunUntil(cases.size()));
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const Result* r = w.For(ids[i]);
        ASSERT_NE(r, nullptr) << c.name;
        EXPECT_EQ(r->userData, &c) << c.name;
        EXPECT_EQ(r->success, c.success) << c.name << ": " << r->error;
        EXPECT_EQ(r->status, c.status) << c.name;
        if (!c.success) {
            EXPECT_NE(r->error.find(c.reason), std::string::npos) << c.name << ": " << r->error;
            EXPECT_FALSE(r->error.empty()) << c.name;
        }
    }
    const Result* junk = w.For(ids[5]);
    ASSERT_EQ(junk->bytes.size(), 256u);
    EXPECT_EQ(static_cast<unsigned char>(junk->bytes[0]), 0xFF);
}

TEST(WebRequestQueue, TheTimeOutEndsARequestTheServerNeverAnswers) {
    devtest::DevServerProcess server({"--fault", "/custom/infoEn=hang"});
    WebWorld w;
    {
        // The scene's field, then the command line's override, which wins.
        w.web->timeout = 0.5f;
        const auto start = Clock::now();
        const int id = w.web->AddWebRequest(server.Url("custom/infoEn?info=0"));
        ASSERT_TRUE(w.RunUntil(1));
        const double took = SecondsSince(start);
        const Result* r = w.For(id);
        EXPECT_FALSE(r->success);
        EXPECT_EQ(r->status, 0);
        EXPECT_NE(r->error.find("timed out after 0.5 s"), std::string::npos) << r->error;
        EXPECT_GE(took, 0.45);
        EXPECT_LT(took, 5.0);
    }
    WebRequestComponent::OverrideTimeout(0.25f);
    EXPECT_FLOAT_EQ(w.web->Timeout(), 0.25f);
    const int id = w.web->AddWebRequest(server.Url("custom/infoEn?info=0"));
    ASSERT_TRUE(w.RunUntil(2));
    WebRequestComponent::OverrideTimeout(std::nullopt);
    EXPECT_NE(w.For(id)->error.find("timed out after 0.25 s"), std::string::npos) << w.For(id)->error;
    // Both reached the server and hung there.
    EXPECT_EQ(server.RequestsTo("/custom/infoEn").size(), 2u);
}

TEST(WebRequestQueue, AFieldThatIsNoTimeOrSizeFallsBackToItsDefaultWithAWarning) {
    WebWorld w;
    engine::LogCapture log;
    auto* other = w.engine.CreateObject("Other");
    auto* queue = other->AddComponent<WebRequestComponent>();
    EXPECT_FLOAT_EQ(queue->Timeout(), 10.f);
    queue->timeout = -1.f;
    queue->maxResponseBytes = 0;
    EXPECT_FLOAT_EQ(queue->Timeout(), 10.f);
    // Fields read from a scene are checked when the component wakes.
    engine::SceneObject* inactive = w.engine.CreateObject("Inactive");
    inactive->SetActive(false);
    auto* late = inactive->AddComponent<WebRequestComponent>();
    late->timeout = 0.f;
    late->maxResponseBytes = -5;
    inactive->SetActive(true);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "field timeout: 0 s is not a time above 0; the default 10 s is used"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "field maxResponseBytes: -5 is not a size above 0"));
}

TEST(WebRequestQueue, ABodyOverTheSizeCapFailsWithOrWithoutItsLengthUpFront) {
    devtest::DevServerProcess server({"--fault", "/len/1000={\"mode\":\"garbage\",\"bytes\":1000}",
                                      "--fault", "/len/1001={\"mode\":\"garbage\",\"bytes\":1001}",
                                      "--fault", "/chunks/1000={\"mode\":\"garbage\",\"bytes\":1000,\"chunked\":true}",
                                      "--fault", "/chunks/1001={\"mode\":\"garbage\",\"bytes\":1001,\"chunked\":true}",
                                      "--fault", "/len/1MiB={\"mode\":\"garbage\",\"bytes\":1048576}",
                                      "--fault", "/chunks/1MiB+1={\"mode\":\"garbage\",\"bytes\":1048577,\"chunked\":true}"});
    struct Case {
        const char* path;
        int cap;  // 0: the default
        bool success;
        size_t bytes;
    };
    const Case cases[] = {
        {"len/1000", 1000, true, 1000},     {"len/1001", 1000, false, 0},  {"chunks/1000", 1000, true, 1000},
        {"chunks/1001", 1000, false, 0},    {"len/1MiB", 0, true, 1048576}, {"chunks/1MiB+1", 0, false, 0},
    };
    WebWorld w;
    std::vector<int> ids;
    for (const Case& c : cases) {
        w.web->maxResponseBytes = c.cap ? c.cap : WebRequestComponent::kDefaultMaxResponseBytes;
        ids.push_back(w.web->AddWebRequest(server.Url(c.path)));
    }
    ASSERT_TRUE(w.RunUntil(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Result* r = w.For(ids[i]);
        EXPECT_EQ(r->success, cases[i].success) << cases[i].path << ": " << r->error;
        EXPECT_EQ(r->bytes.size(), cases[i].bytes) << cases[i].path;
        if (!cases[i].success) {
            const int cap = cases[i].cap ? cases[i].cap : WebRequestComponent::kDefaultMaxResponseBytes;
            EXPECT_NE(r->error.find("over the size cap of " + std::to_string(cap) + " bytes"), std::string::npos)
                << cases[i].path << ": " << r->error;
        }
    }
}

TEST(WebRequestQueue, AnEmptyOrMalformedUrlIsRefusedAtOnce) {
    devtest::DevServerProcess server;
    const std::string port = std::to_string(server.Port());
    const std::pair<std::string, const char*> cases[] = {
        {"", "empty URL"},
        {"not a url", "malformed URL"},
        {"127.0.0.1:" + port + "/region", "malformed URL"},
        {"http://", "malformed URL"},
        {"http://127.0.0.1:" + port + "/re gion", "malformed URL"},
        {"ftp://127.0.0.1:" + port + "/region", "unsupported URL scheme 'ftp'"},
        {"file:///etc/passwd", "unsupported URL scheme 'file'"},
    };
    WebWorld w;
    std::vector<int> ids;
    for (auto& [url, reason] : cases) ids.push_back(w.web->AddWebRequest(url, &w));
    EXPECT_EQ(w.web->WaitingCount(), 0) << "nothing was queued";
    w.Frame();
    ASSERT_EQ(w.results.size(), std::size(cases)) << "all delivered in the very next frame";
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Result* r = w.For(ids[i]);
        ASSERT_NE(r, nullptr) << cases[i].first;
        EXPECT_FALSE(r->success);
        EXPECT_EQ(r->status, 0);
        EXPECT_EQ(r->userData, &w);
        EXPECT_NE(r->error.find(cases[i].second), std::string::npos) << "'" << cases[i].first << "': " << r->error;
    }
    EXPECT_TRUE(server.RequestLog().empty());
}

TEST(WebRequestQueue, ARemovedRequestDeliversNothing) {
    devtest::DevServerProcess server({"--fault", "/slow={\"mode\":\"normal\",\"delayMs\":200}"});
    WebWorld w;
    const int a = w.web->AddWebRequest(server.Url("slow"));
    const int b = w.web->AddWebRequest(server.Url("slow"));
    const int c = w.web->AddWebRequest(server.Url("slow"));
    EXPECT_TRUE(w.web->RemoveWebRequest(b));
    EXPECT_FALSE(w.web->RemoveWebRequest(b));
    EXPECT_FALSE(w.web->RemoveWebRequest(9999));
    ASSERT_TRUE(w.RunUntil(2));
    w.RunFor(0.4);
    ASSERT_EQ(w.results.size(), 2u);
    EXPECT_NE(w.For(a), nullptr);
    EXPECT_NE(w.For(c), nullptr);
    EXPECT_EQ(w.For(b), nullptr);

    w.web->AddWebRequest(server.Url("slow"));
    w.web->AddWebRequest(server.Url("slow"));
    EXPECT_EQ(w.web->RemoveAllWebRequests(), 2);
    w.RunFor(0.5);
    EXPECT_EQ(w.results.size(), 2u);
}

// Quitting, restarting or a scene going away while requests hang: the queue ends within a second and nothing of
// those requests is delivered afterwards, though the events still have a live pool to go to.
TEST(WebRequestQueue, EndingTheQueueWhileTwentyRequestsHangTakesUnderASecondAndDeliversNothing) {
    for (const char* how : {"destroyed", "framework shutdown"}) {
        SCOPED_TRACE(how);
        // Hangs that end by themselves after 1.2 s: a queue still running would deliver their answers.
        devtest::DevServerProcess server({"--fault", "/custom/infoEn={\"mode\":\"hang\",\"seconds\":1.2}"});
        WebWorld w;
        w.web->maxConnectionsPerHost = 32;
        for (int i = 0; i < 20; ++i) w.web->AddWebRequest(server.Url("custom/infoEn?info=0"), &w);
        const auto sent = Clock::now();
        while (server.RequestsTo("/custom/infoEn").size() < 20 && SecondsSince(sent) < 10) {
            w.Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_EQ(server.RequestsTo("/custom/infoEn").size(), 20u) << "all twenty hang at the server";

        const auto start = Clock::now();
        if (std::string(how) == "destroyed") {
            w.engine.Destroy(w.root);
            w.Frame();
        } else {
            w.web->Shutdown();
            EXPECT_EQ(w.web->AddWebRequest(server.Url("region")), 0) << "a queue that has shut down takes nothing";
        }
        EXPECT_LT(SecondsSince(start), 1.0);
        w.RunFor(1.5);
        EXPECT_TRUE(w.results.empty());
    }
}

TEST(WebRequestQueue, TraceLinesAndEventsNameTheRequestWithoutItsPassword) {
    devtest::DevServerProcess server;
    std::vector<nlohmann::ordered_json> web;
    engine::Trace::SetSink([&](const nlohmann::ordered_json& line) {
        if (line["type"] == "web") web.push_back(line);
    });
    WebWorld w;
    const std::string port = std::to_string(server.Port());
    const int ok = w.web->AddWebRequest("http://player:hunter2@127.0.0.1:" + port + "/region");
    const int missing = w.web->AddWebRequest(server.Url("missing"), std::string("{}"), "application/json");
    const int refused = w.web->AddWebRequest("");
    ASSERT_TRUE(w.RunUntil(3));
    engine::Trace::SetSink(nullptr);

    ASSERT_EQ(web.size(), 3u);
    auto line = [&](int id) {
        for (auto& l : web)
            if (l["id"] == id) return l;
        return nlohmann::ordered_json();
    };
    EXPECT_EQ(line(ok)["method"], "GET");
    EXPECT_EQ(line(ok)["url"], "http://127.0.0.1:" + port + "/region");
    EXPECT_EQ(line(ok)["outcome"], "success");
    EXPECT_EQ(line(ok)["status"], 200);
    EXPECT_GE(line(ok)["ms"].get<double>(), 0.0);
    EXPECT_FALSE(line(ok).contains("reason"));
    EXPECT_EQ(line(missing)["method"], "POST");
    EXPECT_EQ(line(missing)["outcome"], "failure");
    EXPECT_EQ(line(missing)["status"], 404);
    EXPECT_EQ(line(missing)["reason"], "HTTP status 404");
    EXPECT_EQ(line(refused)["reason"], "empty URL");
    EXPECT_EQ(w.For(ok)->url, "http://127.0.0.1:" + port + "/region");
    for (auto& l : web) EXPECT_EQ(l.dump().find("hunter2"), std::string::npos);
}

// A TLS server with a certificate nobody vouches for (openssl s_server, self-signed): the request fails.
TEST(WebRequestQueue, TlsCertificatesAreVerified) {
    if (std::system("command -v openssl >/dev/null 2>&1") != 0) GTEST_SKIP() << "no openssl command";
    devtest::DevServerProcess scratch;  // only for its folder
    const std::filesystem::path dir = scratch.Folder();
    const std::string key = (dir / "key.pem").string(), cert = (dir / "cert.pem").string();
    const std::string make = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 -subj /CN=127.0.0.1 "
                             "-addext subjectAltName=IP:127.0.0.1 -keyout " + key + " -out " + cert + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(make.c_str()), 0);
    const int port = UnusedPort();
    const std::string accept = "127.0.0.1:" + std::to_string(port);
    std::vector<std::string> args{"openssl", "s_server", "-accept", accept, "-cert", cert, "-key", key, "-www"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawnp(&pid, "openssl", &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // Ready once it accepts connections.
    for (int i = 0; i < 250; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool up = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        ::close(fd);
        if (up) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    WebWorld w;
    const int id = w.web->AddWebRequest("https://" + accept + "/");
    const bool done = w.RunUntil(1);
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    ASSERT_TRUE(done);
    EXPECT_FALSE(w.For(id)->success);
    EXPECT_NE(w.For(id)->error.find("certificate"), std::string::npos) << w.For(id)->error;
}

}  // namespace
