/*
 * Turns each log text into one bounded, escaped line and hands it to standard error and the
 * registered sinks. Log::Write is where all levels meet: it makes the line, then under one mutex
 * checks the switches, prints and copies the sinks, and calls the copies after unlocking. The
 * switches, the sink list and the id counter are a single shared state, made on first use, so
 * logging needs no setup call. LogCapture is a sink that registers itself for as long as it lives.
 */
#include "engine/Log.h"

#include <cstdio>
#include <mutex>

#include <fmt/format.h>

#include "engine/Utf8.h"

namespace engine {
namespace {
// Everything below mutex is read and written with it held. nextId only counts up, so a removed
// sink's id is not handed out again.
struct LogState {
    std::mutex mutex;
    bool enabled = true;
    bool info = true;
    bool debug = false;
    bool console = true;
    int nextId = 1;
    struct Entry {
        int id;
        Log::Sink sink;
        bool keepsInfo;
    };
    std::vector<Entry> sinks;
};
// A local static is built at the first call, by one thread only, so even a static initialiser
// elsewhere can log.
LogState& State() {
    static LogState s;
    return s;
}
}  // namespace

// The views are of string literals and so end in a zero byte, which the %s in Write relies on.
std::string_view LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

namespace {

// The quick way out for printable ASCII, where a byte is a character: 1000 letters pass as they
// are, 1001 go through the cutting loop.
bool Plain(std::string_view text) {
    if (text.size() > kMaxLogLineCharacters) return false;
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b >= 0x7F) return false;
    }
    return true;
}

// Writes one code point (or one malformed byte, cp empty) as the log shows it; answers how many characters
// that took.
std::size_t AppendEscaped(std::string& out, std::optional<std::uint32_t> cp, unsigned char byte) {
    const std::size_t before = out.size();
    if (!cp) {
        out += fmt::format("\\x{:02X}", byte);
    } else if (*cp == '\n') {
        out += "\\n";
    } else if (*cp == '\r') {
        out += "\\r";
    } else if (*cp == '\t') {
        out += "\\t";
    } else if (*cp < 0x20 || (*cp >= 0x7F && *cp <= 0x9F)) {
        out += fmt::format("\\u{:04X}", *cp);
    } else {
        Utf8::Append(out, *cp);
        // One character, however many bytes it took; the size difference would count é as 2.
        return 1;
    }
    return out.size() - before;  // an escape is ASCII
}

}  // namespace

std::string LogLine(std::string_view text) {
    if (Plain(text)) return std::string(text);
    std::string out;
    // Room for the longest kept text at four bytes a character plus the ending, so a huge input
    // does not reserve its own size.
    out.reserve(std::min(text.size(), kMaxLogLineCharacters * 4) + 32);
    std::size_t characters = 0;
    std::string piece;
    // Decode gives the number of bytes it used in n, and the loop steps by it.
    for (std::size_t i = 0, n = 0; i < text.size(); i += n) {
        const auto cp = Utf8::Decode(text, i, n);
        piece.clear();
        // An escape is written whole or not at all.
        const std::size_t width = AppendEscaped(piece, cp, static_cast<unsigned char>(text[i]));
        // With 998 characters kept, an ESC would make 1004, so the line ends at 998. The ending
        // itself is not counted against the limit.
        if (characters + width > kMaxLogLineCharacters) {
            out += fmt::format("… ({} bytes)", text.size());
            return out;
        }
        characters += width;
        out += piece;
    }
    return out;
}

void Log::Write(LogLevel level, std::string_view raw) {
    // line owns the bytes that the sinks' view points to, so it must live until the last sink
    // returns; a sink that keeps the text has to copy it.
    const std::string line = LogLine(raw);
    const std::string_view text = line;
    auto& s = State();
    std::vector<Sink> sinks;
    {
        std::lock_guard lock(s.mutex);
        if (!s.enabled || (level == LogLevel::Debug && !s.debug)) return;
        // Debug lines that are switched off have already returned, so not even keepsInfo sinks get
        // them. With debug on and info off, those sinks still receive both levels.
        const bool muted = (level == LogLevel::Info || level == LogLevel::Debug) && !s.info;
        // Printed with the lock held, so lines from different threads do not mix.
        if (s.console && !muted)
            std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level).data(), int(text.size()), text.data());
        sinks.reserve(s.sinks.size());
        for (auto& e : s.sinks)
            if (!muted || e.keepsInfo) sinks.push_back(e.sink);
    }
    // Sinks run outside the lock so that a sink may log or remove itself.
    for (auto& sink : sinks) sink(level, text);
}

void Log::SetEnabled(bool enabled) {
    std::lock_guard lock(State().mutex);
    State().enabled = enabled;
}

bool Log::Enabled() {
    std::lock_guard lock(State().mutex);
    return State().enabled;
}

void Log::SetDebugEnabled(bool enabled) {
    std::lock_guard lock(State().mutex);
    State().debug = enabled;
}

bool Log::DebugEnabled() {
    std::lock_guard lock(State().mutex);
    return State().debug;
}

void Log::SetInfoEnabled(bool enabled) {
    std::lock_guard lock(State().mutex);
    State().info = enabled;
}

bool Log::InfoEnabled() {
    std::lock_guard lock(State().mutex);
    return State().info;
}

int Log::AddSink(Sink sink, bool keepsInfo) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    int id = s.nextId++;
    s.sinks.push_back({id, std::move(sink), keepsInfo});
    return id;
}

// An id that is not in the list removes nothing.
void Log::RemoveSink(int id) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.sinks, [id](auto& e) { return e.id == id; });
}

void Log::SetConsole(bool on) {
    std::lock_guard lock(State().mutex);
    State().console = on;
}

LogCapture::LogCapture() {
    // The sink holds this, which is why the class cannot be copied and the destructor must remove
    // it.
    m_sink = Log::AddSink([this](LogLevel level, std::string_view text) { m_lines.push_back({level, std::string(text)}); });
}

LogCapture::~LogCapture() { Log::RemoveSink(m_sink); }

// Matches any part of a line, case-sensitive; an empty fragment matches every line of that level.
bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
    for (auto& l : m_lines)
        if (l.level == level && l.text.find(fragment) != std::string::npos) return true;
    return false;
}

bool LogCapture::Contains(std::string_view fragment) const {
    for (auto& l : m_lines)
        if (l.text.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace engine
