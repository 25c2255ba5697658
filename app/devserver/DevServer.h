#pragma once
// The developer server: an HTTP server (cpp-httplib, one thread per connection) with a table of endpoints, the
// fault switches in front of every endpoint, the admin endpoints that change the switches at run time, and the
// request log. The exchanges themselves live in files of their own (SwitchEndpoints.cpp) and are added to the
// table at start; a new exchange is one more AddEndpoint call:
//
//   server.AddEndpoint({"heartbeat", "GET", "/custom/infoEn", std::regex("/custom/infoEn"),
//                       [](const DevRequest& r) { return DevAnswer::Json(200, {{"code", 0}, {"msg", "ok"}}); }});
//
// Admin endpoints (never faulted): GET /admin/faults lists the switches; POST /admin/faults sets them, with a body
// {"path": P, "mode": M, ...} for one switch or {"faults": {P: switch, ...}} for several (see FaultSwitches.h);
// DELETE /admin/faults turns every one off; GET /admin/endpoints lists the table.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/devserver/FaultSwitches.h"

namespace velora::devserver {

class RequestLog;

struct DevRequest {
    std::string method;
    std::string path;    // decoded, without the query
    std::string target;  // as sent: path and query
    std::multimap<std::string, std::string> params;
    std::string contentType;
    std::string body;
    std::vector<std::string> matches;  // the endpoint pattern's groups

    bool HasParam(const std::string& name) const { return params.count(name) != 0; }
};

struct DevAnswer {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";

    static DevAnswer Json(int status, const nlohmann::ordered_json& body);
    // {"code": status, "msg": message}
    static DevAnswer Error(int status, const std::string& message);
};

struct Endpoint {
    std::string name;
    std::string method;  // "GET", "POST", ...
    std::string path;    // what the table lists; fault switches are set by paths like it
    std::regex pattern;  // matched against the whole decoded path
    std::function<DevAnswer(const DevRequest&)> handle;
};

struct DevServerOptions {
    double hangSeconds = 60;  // how long a hang lasts when its switch says nothing
    RequestLog* log = nullptr;
};

class DevServer {
public:
    explicit DevServer(DevServerOptions options);
    ~DevServer();
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    void AddEndpoint(Endpoint endpoint);
    FaultSwitches& Faults() { return m_faults; }

    // Binds to host and port (0: a free port); answers the port, or -1 when the address cannot be had.
    int Bind(const std::string& host, int port);
    // "http://HOST:PORT/" once bound.
    const std::string& BaseUrl() const { return m_baseUrl; }
    // Serves until Stop; false when the server could not run.
    bool Run();
    // From any thread (not from a signal handler): hangs and delays end, the server stops accepting and Run returns.
    // A second call, and the destructor, wait until a stop already under way on another thread has finished.
    void Stop();

private:
    struct Impl;
    DevAnswer Admin(const DevRequest& request);
    nlohmann::ordered_json EndpointList() const;

    DevServerOptions m_options;
    FaultSwitches m_faults;
    std::vector<Endpoint> m_endpoints;
    std::string m_baseUrl;
    std::mutex m_stopMutex;
    bool m_stopped = false;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace velora::devserver
