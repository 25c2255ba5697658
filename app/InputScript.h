#pragma once
// The input script of a run (--script): one JSON object per line, each an action at a simulated time, read up
// front (a bad line is a UsageError naming the file, the line and what was expected) and performed on the
// engine when its time comes. A "wait" line holds the lines after it until an active object is at its path;
// their times then count from the moment it appeared, so a script can go on after something whose time it
// cannot know (a race's finish panel).
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {
class Engine;
}

namespace velora {

struct ScriptAction {
    int line = 0;
    double at = 0;     // seconds after the start, or after the last wait before it was met
    int segment = 0;   // how many wait lines come before it
    enum class Kind { Key, Axis, Message, Call, Quit, Click, Wait } kind;
    std::string name;      // key, axis, or the path of the object to click or wait for
    bool down = false;
    float value = 0;
    std::vector<std::string> message;  // object, method, text
    std::string componentType, method;
    nlohmann::json args = nlohmann::json::array();
};

// Reads one JSON object per line; blank lines are skipped. Actions come back ordered by time (stable) within
// each stretch between wait lines; a wait comes after every line before it, at its own time or later.
std::vector<ScriptAction> ReadScript(const std::string& file);
// The same for a script's text; file names it in errors.
std::vector<ScriptAction> ReadScriptText(std::string_view script, const std::string& file);

// Queues the action's input, posts its message, quits or calls the component's method. A click or call that
// finds nothing to act on logs an error naming the script line and goes on.
void PerformScriptAction(engine::Engine& engine, const ScriptAction& a);

// Plays a script on the engine as the simulated time goes by.
class ScriptPlayer {
public:
    explicit ScriptPlayer(std::vector<ScriptAction> actions) : m_actions(std::move(actions)) {}
    // Performs every action due at this time (seconds since the start); a wait whose object is not there yet
    // holds the rest.
    void Advance(engine::Engine& engine, double now);
    // Every line has been performed (true for an empty script).
    bool Done() const { return m_next >= m_actions.size(); }

private:
    std::vector<ScriptAction> m_actions;
    size_t m_next = 0;
    double m_base = 0;  // when the last wait was met
};

}  // namespace velora
