/*
 * Turns fault descriptions from JSON or a command-line flag into Fault values, and keeps them in a
 * map from path prefix to fault that requests consult. Both text forms end in ParseFault, which
 * rejects unknown members and values out of range with a ConfigError, so a misspelt switch is
 * reported instead of ignored. FaultSwitches holds its mutex for the whole of each operation and
 * hands out copies, so no caller keeps a reference into the map while another thread changes it.
 * For only looks a fault up; Take also uses up one of its counted requests.
 */
#include "app/devserver/FaultSwitches.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/JsonTypeName.h"

namespace velora::devserver {

namespace {

constexpr std::string_view kModes = "normal, 500, hang, close, garbage, cut, corrupt";
// Garbage beyond this is a mistake in a switch, not a test of a client's cap.
constexpr std::int64_t kMaxGarbageBytes = 256ll << 20;

// Accepts JSON integers only, so 2.0 is rejected. An unsigned value too large for int64, such as
// 9223372036854775808, turns negative in the conversion and fails the check against 0.
std::int64_t WholeNumber(const nlohmann::ordered_json& j, const std::string& field, std::int64_t max) {
    if (!j.is_number_integer() || j.get<std::int64_t>() < 0 || j.get<std::int64_t>() > max)
        throw ConfigError(fmt::format("{0}: expected a whole number from 0 to {1}, got {2}", field, max,
                                      j.is_number() ? j.dump() : engine::JsonTypeName(j)));
    return j.get<std::int64_t>();
}

FaultMode Mode(const nlohmann::ordered_json& j, const std::string& field) {
    if (!j.is_string()) throw ConfigError(fmt::format("{0}: expected a mode ({1}), got {2}", field, kModes, engine::JsonTypeName(j)));
    auto mode = FaultModeFromName(j.get_ref<const std::string&>());
    if (!mode)
        throw ConfigError(fmt::format("{0}: expected a mode ({1}), got '{2}'", field, kModes, j.get_ref<const std::string&>()));
    return *mode;
}

}  // namespace

std::string_view FaultModeName(FaultMode mode) {
    switch (mode) {
        case FaultMode::Normal: return "normal";
        case FaultMode::Status500: return "500";
        case FaultMode::Hang: return "hang";
        case FaultMode::Close: return "close";
        case FaultMode::Garbage: return "garbage";
        case FaultMode::Cut: return "cut";
        case FaultMode::Corrupt: return "corrupt";
    }
    // Reached only by a value outside the enumerators. The switch has no default case, so a
    // compiler can warn when a new mode lacks a name.
    return "normal";
}

std::optional<FaultMode> FaultModeFromName(std::string_view name) {
    // Searches by the names FaultModeName gives, so the two directions cannot disagree. A new mode
    // has to be added to this list as well, and to kModes for the messages.
    for (FaultMode m : {FaultMode::Normal, FaultMode::Status500, FaultMode::Hang, FaultMode::Close, FaultMode::Garbage,
                        FaultMode::Cut, FaultMode::Corrupt})
        if (FaultModeName(m) == name) return m;
    return std::nullopt;
}

Fault ParseFault(const nlohmann::ordered_json& spec, const std::string& field) {
    Fault f;
    if (spec.is_string()) {
        f.mode = Mode(spec, field);
        return f;
    }
    if (!spec.is_object())
        throw ConfigError(fmt::format("{0}: expected a mode ({1}) or an object with \"mode\", got {2}", field, kModes,
                                      engine::JsonTypeName(spec)));
    // The mode is required even when only a delay is wanted: {"delayMs": 250} is refused, {"mode":
    // "normal", "delayMs": 250} is accepted.
    if (!spec.contains("mode")) throw ConfigError(fmt::format("{0}: the member \"mode\" is missing", field));
    for (const auto& [key, value] : spec.items()) {
        const std::string where = field + "." + key;
        if (key == "mode") {
            f.mode = Mode(value, where);
        } else if (key == "delayMs") {
            // The upper limit, ten minutes, also keeps the narrowing to int from losing anything.
            f.delayMs = static_cast<int>(WholeNumber(value, where, 600000));
        } else if (key == "bytes") {
            f.garbageBytes = static_cast<std::size_t>(WholeNumber(value, where, kMaxGarbageBytes));
        } else if (key == "chunked") {
            if (!value.is_boolean())
                throw ConfigError(fmt::format("{0}: expected true or false, got {1}", where, engine::JsonTypeName(value)));
            f.chunked = value.get<bool>();
        } else if (key == "seconds") {
            // The type test comes first because get<double>() throws nlohmann's own exception, not
            // ConfigError, on a value that is not a number.
            if (!value.is_number() || !std::isfinite(value.get<double>()) || value.get<double>() <= 0 ||
                value.get<double>() > 86400)
                throw ConfigError(fmt::format("{0}: expected a number of seconds above 0 and at most 86400, got {1}", where,
                                              value.is_number() ? value.dump() : engine::JsonTypeName(value)));
            f.hangSeconds = value.get<double>();
        } else if (key == "times") {
            f.times = static_cast<int>(WholeNumber(value, where, 1000000));
            // WholeNumber lets 0 through, but Take counts down after answering, so a 0 would still
            // affect one request.
            if (*f.times == 0) throw ConfigError(where + ": expected a whole number from 1");
        } else {
            throw ConfigError(fmt::format("{0}: unknown member (expected mode, delayMs, bytes, chunked, seconds or times)", where));
        }
    }
    return f;
}

nlohmann::ordered_json FaultToJson(const Fault& fault) {
    nlohmann::ordered_json j{{"mode", FaultModeName(fault.mode)}};
    // Members are left out where they hold their default or, for bytes, where the mode does not
    // use them; ParseFault reads the result back.
    if (fault.delayMs) j["delayMs"] = fault.delayMs;
    if (fault.mode == FaultMode::Garbage) j["bytes"] = fault.garbageBytes;
    if (fault.chunked) j["chunked"] = true;
    if (fault.hangSeconds) j["seconds"] = *fault.hangSeconds;
    if (fault.times) j["times"] = *fault.times;
    return j;
}

std::pair<std::string, Fault> ParseFaultFlag(std::string_view text) {
    // PATH=MODE splits at the last '=' (a path may hold one: "/dfs/id==hang"), PATH={...} before the object.
    const size_t object = text.find("={");
    // In /dfs/id==hang the last '=' is at index 8, which gives the path "/dfs/id=" and the mode
    // "hang". In /dfs/id=={"mode":"cut"} the first "={" is at index 8 too, so the path comes out
    // the same.
    const size_t eq = object != std::string_view::npos ? object : text.rfind('=');
    if (eq == std::string_view::npos || eq == 0 || text[0] != '/')
        throw ConfigError(fmt::format("--fault: expected PATH=MODE with PATH starting with '/', got '{0}'", text));
    const std::string path(text.substr(0, eq));
    const std::string spec(text.substr(eq + 1));
    const std::string field = "--fault " + path;
    // A bare mode is passed on as a JSON string without being parsed; parsed, 500 would become a
    // number and ParseFault would refuse it.
    if (object == std::string_view::npos) return {path, ParseFault(spec, field)};
    // The false argument turns parse exceptions off; bad text gives a discarded value, tested
    // next.
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(spec, nullptr, false);
    if (j.is_discarded()) throw ConfigError(fmt::format("{0}: '{1}' is not a JSON object", field, spec));
    return {path, ParseFault(j, field)};
}

void FaultSwitches::Set(const std::string& path, const Fault& fault) {
    if (path.empty() || path[0] != '/') throw ConfigError(fmt::format("fault path '{0}': expected a path starting with '/'", path));
    std::lock_guard lock(m_mutex);
    // Only a fault equal to the default in every field removes the entry. A normal fault with a
    // delay is stored, and then outranks shorter prefixes for its path.
    if (fault == Fault{}) m_faults.erase(path);
    else m_faults[path] = fault;
}

void FaultSwitches::Clear() {
    std::lock_guard lock(m_mutex);
    m_faults.clear();
}

Fault FaultSwitches::For(std::string_view path) const {
    std::lock_guard lock(m_mutex);
    const Fault* best = nullptr;
    size_t bestLength = 0;
    // With "/" and "/dfs/id=" both set, "/dfs/id=7" gets the second, 8 characters against 1.
    // substr stops at the end of the path, so a prefix longer than the path never matches.
    for (const auto& [prefix, fault] : m_faults)
        if (path.substr(0, prefix.size()) == prefix && (!best || prefix.size() > bestLength)) {
            best = &fault;
            bestLength = prefix.size();
        }
    return best ? *best : Fault{};
}

Fault FaultSwitches::Take(std::string_view path) {
    std::lock_guard lock(m_mutex);
    auto best = m_faults.end();
    for (auto it = m_faults.begin(); it != m_faults.end(); ++it)
        if (path.substr(0, it->first.size()) == it->first && (best == m_faults.end() || it->first.size() > best->first.size()))
            best = it;
    if (best == m_faults.end()) return Fault{};
    // Copied before counting, since the erase destroys the entry. With times 2 the first request
    // gets the fault and leaves 1; the second gets it too, brings the count to 0 and removes the
    // switch.
    Fault f = best->second;
    if (best->second.times && --*best->second.times <= 0) m_faults.erase(best);
    return f;
}

nlohmann::ordered_json FaultSwitches::ToJson() const {
    std::lock_guard lock(m_mutex);
    // Starts as an object so that an empty set of switches is written as {} and not null.
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const auto& [path, fault] : m_faults) out[path] = FaultToJson(fault);
    return out;
}

}  // namespace velora::devserver
