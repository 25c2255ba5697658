#pragma once
// Engine log: four levels, a global enabled flag, a switch for the informational output and any number of sinks.
// The console sink is installed by default; the headless runner adds a trace sink and tests add capture sinks.
//
// Every text is written as one line that outside input cannot forge or flood (LogLine): control characters
// become escapes (\n, \r, \t, \u001B ...), bytes that are not UTF-8 become \xNN, and a text longer than
// kMaxLogLineCharacters characters is cut at a character boundary and ends in "… (N bytes)", N being its whole
// length. Sinks get the line as written.
//
// Debug lines are for a developer's run and may carry what a player's log must not (device ids, server
// answers): they are off by default and reach no sink, the console included, until SetDebugEnabled(true)
// (velora --log-level debug).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/core.h>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

std::string_view LogLevelName(LogLevel level);  // "debug", "info", "warning", "error"

// Characters (code points, escapes counted as the characters they are written with) a log line keeps.
inline constexpr std::size_t kMaxLogLineCharacters = 1000;

// The text as the log writes it: escaped, and cut when long.
std::string LogLine(std::string_view text);

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Debug(std::string_view text) { Write(LogLevel::Debug, text); }
    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }

    // The text is formatted only while debug lines are on.
    template <class... A>
    static void Debug(fmt::format_string<A...> f, A&&... a) {
        if (DebugEnabled()) Write(LogLevel::Debug, fmt::format(f, std::forward<A>(a)...));
    }
    template <class... A>
    static void Info(fmt::format_string<A...> f, A&&... a) { Write(LogLevel::Info, fmt::format(f, std::forward<A>(a)...)); }
    template <class... A>
    static void Warning(fmt::format_string<A...> f, A&&... a) { Write(LogLevel::Warning, fmt::format(f, std::forward<A>(a)...)); }
    template <class... A>
    static void Error(fmt::format_string<A...> f, A&&... a) { Write(LogLevel::Error, fmt::format(f, std::forward<A>(a)...)); }

    static void Write(LogLevel level, std::string_view text);

    // Disabled: nothing reaches any sink.
    static void SetEnabled(bool enabled);
    static bool Enabled();
    // Debug lines: off unless turned on.
    static void SetDebugEnabled(bool enabled);
    static bool DebugEnabled();

    // Informational output off: info (and debug) lines reach neither the console nor the sinks, except the sinks
    // added with keepsInfo (the run's trace file); warnings and errors reach everything as before.
    static void SetInfoEnabled(bool enabled);
    static bool InfoEnabled();

    // Returns an id for RemoveSink.
    static int AddSink(Sink sink, bool keepsInfo = false);
    static void RemoveSink(int id);
    // The console sink writes to standard error; the headless runner can turn it off.
    static void SetConsole(bool on);
};

// Scoped capture of log lines, for tests.
class LogCapture {
public:
    struct Line { LogLevel level; std::string text; };
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    const std::vector<Line>& Lines() const { return m_lines; }
    bool Contains(LogLevel level, std::string_view fragment) const;
    bool Contains(std::string_view fragment) const;
    void Clear() { m_lines.clear(); }

private:
    std::vector<Line> m_lines;
    int m_sink;
};

}  // namespace engine
