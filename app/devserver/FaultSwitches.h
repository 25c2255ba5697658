#pragma once
// The developer server's fault switches: per path, how the server answers a request — normally, with status 500,
// not at all for a long while (a hang past any client's time-out), by closing the connection without a word,
// with a body of garbage bytes, with the real answer cut off halfway (its length announced in full, then the
// connection closed) or with the real answer's bytes corrupted (same length, some bytes changed). A switch covers every path it is a prefix of, and the longest switch covering a
// path decides ("/dfs/id=" covers every game id, "/" the whole server but the admin endpoints). Thread-safe: the
// admin endpoint changes them while other requests read them.
//
// A switch in JSON, on the command line (--fault PATH=MODE, --fault 'PATH={...}') or through the admin endpoint:
//   "hang"                                    a mode alone
//   {"mode": "garbage", "bytes": 4096}        garbage of that many bytes (default 256); with "chunked": true it
//                                             is sent in chunks without a Content-Length
//   {"mode": "hang", "seconds": 30}           hang that long at most (default: the server's --hang-seconds); a
//                                             client that gives up ends the hang at once
//   {"mode": "normal", "delayMs": 250}        any mode may first wait that many milliseconds
//   {"mode": "cut", "times": 1}               any mode may apply to the next N requests only, then turn itself off
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace velora::devserver {

// Outside input (a config file, a flag, an admin request) that does not fit; the message names the field.
class ConfigError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class FaultMode { Normal, Status500, Hang, Close, Garbage, Cut, Corrupt };

// "normal", "500", "hang", "close", "garbage", "cut", "corrupt".
std::string_view FaultModeName(FaultMode mode);
std::optional<FaultMode> FaultModeFromName(std::string_view name);

struct Fault {
    FaultMode mode = FaultMode::Normal;
    int delayMs = 0;
    std::size_t garbageBytes = 256;
    bool chunked = false;
    std::optional<double> hangSeconds;  // nothing: the server's
    std::optional<int> times;           // nothing: until changed; otherwise the requests it still applies to

    bool operator==(const Fault&) const = default;
};

// Reads one switch (a mode name or an object, above); field names the place in messages ("faults./custom/infoEn").
Fault ParseFault(const nlohmann::ordered_json& spec, const std::string& field);
nlohmann::ordered_json FaultToJson(const Fault& fault);
// "PATH=MODE" or "PATH={...}" of the command line.
std::pair<std::string, Fault> ParseFaultFlag(std::string_view text);

class FaultSwitches {
public:
    // A path must start with '/'. A normal switch without a delay removes the path's switch.
    void Set(const std::string& path, const Fault& fault);
    void Clear();
    // The switch deciding for a request path: the longest one covering it; normal when none does.
    Fault For(std::string_view path) const;
    // The same for a request being answered: a switch with times counts it, and goes once it reaches 0.
    Fault Take(std::string_view path);
    // Every switch by path.
    nlohmann::ordered_json ToJson() const;

private:
    mutable std::mutex m_mutex;
    std::map<std::string, Fault> m_faults;
};

}  // namespace velora::devserver
