// velora-devserver: the developer's switch and heartbeat server, for running and testing the game against a real
// server on this machine. See the README ("The developer server") for its flags and endpoints.
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/devserver/DevServer.h"
#include "app/devserver/DevServerConfig.h"
#include "app/devserver/RequestLog.h"
#include "app/devserver/ResourceEndpoints.h"
#include "app/devserver/SwitchEndpoints.h"
#include "online/XORUtil.h"

namespace {

using namespace velora::devserver;

constexpr const char* kUsage =
    "usage: velora-devserver [--host ADDR] [--port N] [--config FILE] [--request-log FILE] [--fault PATH=MODE]...\n"
    "                        [--hang-seconds S] [--resource-dir DIR]\n"
    "  --host ADDR         address to listen on (default 127.0.0.1)\n"
    "  --port N            port (default 8787; 0 picks a free one)\n"
    "  --config FILE       game-info records, region answer and fault switches (JSON)\n"
    "  --request-log FILE  every request as a JSON line (- for standard output)\n"
    "  --fault PATH=MODE   a fault switch: normal, 500, hang, close or garbage (repeatable)\n"
    "  --hang-seconds S    how long a hang lasts at most (default 60)\n"
    "  --resource-dir DIR  the updatable resources to serve (velora-pack --updatable, e.g. build/updatable)\n";

// Empty strings mean the flag was not given: no config file, no request log, no resource
// directory.
struct Options {
    std::string host = "127.0.0.1";
    int port = 8787;
    std::string configFile;
    std::string requestLog;
    std::vector<std::pair<std::string, Fault>> faults;
    double hangSeconds = 60;
    std::string resourceDir;
};

// Reads the flags from left to right and throws ConfigError at the first that does not fit. A
// repeated flag overrides its earlier value, except --fault, which collects.
Options Parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        // Takes the next argument and moves i, captured by reference, past it, so the loop does
        // not read the value as a flag. Whatever follows is taken, even text that starts with
        // "--".
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw ConfigError(flag + ": expected a value after it");
            return argv[++i];
        };
        if (flag == "--help" || flag == "-h") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        } else if (flag == "--host") {
            o.host = value();
            if (o.host.empty()) throw ConfigError("--host: expected an address");
        } else if (flag == "--port") {
            const std::string v = value();
            char* end = nullptr;
            const long p = std::strtol(v.c_str(), &end, 10);
            // The end pointer must have reached the terminator, so "80x" is refused. A number too
            // big for long comes back as the largest or smallest long and fails the range test.
            if (v.empty() || *end != '\0' || p < 0 || p > 65535)
                throw ConfigError("--port: expected a port from 0 to 65535, got '" + v + "'");
            o.port = static_cast<int>(p);
        } else if (flag == "--config") {
            o.configFile = value();
        } else if (flag == "--request-log") {
            o.requestLog = value();
        } else if (flag == "--fault") {
            o.faults.push_back(ParseFaultFlag(value()));
        } else if (flag == "--resource-dir") {
            o.resourceDir = value();
            if (!std::filesystem::is_directory(o.resourceDir))
                throw ConfigError("--resource-dir " + o.resourceDir + ": no such directory");
        } else if (flag == "--hang-seconds") {
            const std::string v = value();
            char* end = nullptr;
            const double s = std::strtod(v.c_str(), &end);
            // Written as !(s > 0) so that "nan", which strtod accepts, is refused as well; "inf"
            // fails the upper limit.
            if (v.empty() || *end != '\0' || !(s > 0) || s > 86400)
                throw ConfigError("--hang-seconds: expected a number of seconds above 0 and at most 86400, got '" + v + "'");
            o.hangSeconds = s;
        } else {
            throw ConfigError("unknown option '" + flag + "'");
        }
    }
    return o;
}

DevServerConfig LoadConfig(const std::string& file) {
    if (file.empty()) return DefaultDevServerConfig();
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ConfigError("--config " + file + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    // The file name goes in as the origin, so it leads every message about the text.
    return ReadDevServerConfig(text.str(), file);
}

bool IsLoopback(const std::string& host) {
    return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    // A client that goes away while it is answered must not end the server.
    signal(SIGPIPE, SIG_IGN);
    Options options;
    DevServerConfig config;
    // Declared before the server, as config is, because the server and its handlers use both
    // through pointers; locals are destroyed in reverse order, so the server goes first.
    std::unique_ptr<RequestLog> log;
    // All input is read before a port is opened. Unfit input ends with status 2; a missing key or
    // an address that cannot be listened on ends with 1.
    try {
        options = Parse(argc, argv);
        config = LoadConfig(options.configFile);
        if (!options.requestLog.empty()) log = std::make_unique<RequestLog>(options.requestLog);
    } catch (const ConfigError& e) {
        std::fprintf(stderr, "velora-devserver: %s\n", e.what());
        return 2;
    }
    // Checked at the start because ScrambledEnvelope throws without a key, which would otherwise
    // show only at the first game-info request.
    if (VeloraGame::XORUtil::KEY().empty()) {
        std::fprintf(stderr, "velora-devserver: no scrambling key is configured: set %s to the game's key\n",
                     VeloraGame::XORUtil::KeySetting);
        return 1;
    }

    // SIGINT and SIGTERM are taken by one thread of their own, which stops the server; every other thread blocks them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Has to come before any thread is started: a new thread inherits the mask of its creator, and
    // one with these signals unblocked could receive them and end the process.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    DevServer server({options.hangSeconds, log.get()});
    // Comes before the endpoints are added, since the base address in their answers is known only
    // once the server is bound, above all with port 0.
    const int port = server.Bind(options.host, options.port);
    if (port < 0) {
        std::fprintf(stderr, "velora-devserver: cannot listen on %s port %d\n", options.host.c_str(), options.port);
        return 1;
    }
    try {
        for (const auto& [path, fault] : config.faults) server.Faults().Set(path, fault);
        // Applied after the config file's switches so that the command line wins for the same
        // path. --fault /region=normal even removes a switch the file has set, since Set erases on
        // a default fault.
        for (const auto& [path, fault] : options.faults) server.Faults().Set(path, fault);
    } catch (const ConfigError& e) {
        std::fprintf(stderr, "velora-devserver: %s\n", e.what());
        return 2;
    }
    AddSwitchEndpoints(server, config);
    AddResourceEndpoints(server, options.resourceDir);

    std::printf("velora-devserver: listening on %s\n", server.BaseUrl().c_str());
    // Standard output is fully buffered when it is a pipe, so without the flush a program waiting
    // for the address would not see it yet.
    std::fflush(stdout);
    if (!IsLoopback(options.host))
        std::fprintf(stderr, "velora-devserver: warning: %s is reachable from other machines, and so are the admin endpoints\n",
                     options.host.c_str());

    // The thread is detached because it may wait for a signal that never comes, and joining it
    // would then block main. It refers to main's own server and log, and takes the signal set by
    // value.
    std::thread([&server, &log, stopSignals] {
        int signal = 0;
        // sigwait needs the signals blocked, as done above. It returns in ordinary thread context,
        // so what follows may lock and print, which a signal handler must not do.
        sigwait(&stopSignals, &signal);
        server.Stop();
        // Connections kept alive end within a second; a server that still has not returned then ends here.
        std::this_thread::sleep_for(std::chrono::seconds(2));
        if (log) log->Flush();
        std::fflush(stdout);
        // _exit runs no destructors and flushes no stdio buffers, hence the two flushes before it.
        // It also reports 0, so a requested stop counts as success.
        _exit(0);
    }).detach();

    // Blocks main while the server is serving; its result decides the exit status.
    const bool ran = server.Run();
    if (log) log->Flush();
    return ran ? 0 : 1;
}
