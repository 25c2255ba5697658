#pragma once
// The input script of a run (--script): one JSON object per line, each an action at a simulated time, read up
// front (a bad line is a UsageError naming the file, the line and what was expected) and performed on the
// engine when its time comes.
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
    double at = 0;
    enum class Kind { Key, Axis, Message, Call, Quit, Click } kind;
    std::string name;      // key, axis, or the path of the object to click
    bool down = false;
    float value = 0;
    std::vector<std::string> message;  // object, method, text
    std::string componentType, method;
    nlohmann::json args = nlohmann::json::array();
};

// Reads one JSON object per line; blank lines are skipped. Actions come back ordered by time (stable).
std::vector<ScriptAction> ReadScript(const std::string& file);
// The same for a script's text; file names it in errors.
std::vector<ScriptAction> ReadScriptText(std::string_view script, const std::string& file);

// Queues the action's input, posts its message, quits or calls the component's method. A click or call that
// finds nothing to act on logs an error naming the script line and goes on.
void PerformScriptAction(engine::Engine& engine, const ScriptAction& a);

}  // namespace velora
