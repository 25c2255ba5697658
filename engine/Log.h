#pragma once
// Engine log: four levels, a global enabled flag and any number of sinks.
// The console sink is installed by default; the headless runner adds a trace sink and tests add capture sinks.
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

    // Returns an id for RemoveSink.
    static int AddSink(Sink sink);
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
