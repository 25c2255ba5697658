/*
 * Turns script text into a sorted list of actions and feeds them to the engine as time passes.
 * Parsing is strict and finishes before anything is played: the first bad line throws UsageError,
 * so no list comes back. The sort puts actions in playing order, which lets the player walk them
 * with a single index and stop at the first one that is not due. Mistakes that show only while
 * playing, such as a click on a missing object, are logged and the script goes on.
 */
#include "app/InputScript.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/RunnerOptions.h"
#include "engine/Engine.h"
#include "engine/JsonNumber.h"
#include "engine/JsonText.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/UI/RectTransform.h"

namespace velora {

std::vector<ScriptAction> ReadScript(const std::string& file) {
    // A directory opens as a stream that reads nothing: it would pass for an empty script.
    std::error_code ec;
    // With an error code passed in, a missing file answers false here instead of throwing, and the
    // open check below reports it.
    if (std::filesystem::is_directory(file, ec)) throw UsageError("--script " + file + ": cannot be read (a directory, not a file)");
    std::ifstream in(file, std::ios::binary);
    if (!in) throw UsageError("--script " + file + ": cannot be read (missing or not accessible)");
    std::ostringstream text;
    text << in.rdbuf();
    return ReadScriptText(text.str(), file);
}

std::vector<ScriptAction> ReadScriptText(std::string_view script, const std::string& file) {
    std::vector<ScriptAction> actions;
    int lineNo = 0;
    int segment = 0;
    for (std::size_t start = 0; start < script.size();) {
        std::size_t end = script.find('\n', start);
        // The last line may lack a newline: end becomes the size, start moves one past it and the
        // loop ends.
        if (end == std::string_view::npos) end = script.size();
        const std::string_view text = script.substr(start, end - start);
        start = end + 1;
        // Counted before blank lines are skipped, so the number in errors matches the line in the
        // file.
        ++lineNo;
        // The \r makes an empty line in a file with CRLF endings count as blank too.
        if (text.find_first_not_of(" \t\r") == std::string::npos) continue;
        auto fail = [&](const std::string& what) { return UsageError(file + ":" + std::to_string(lineNo) + ": " + what); };
        nlohmann::json j;
        try {
            j = engine::ParseJsonText(text);
        } catch (const engine::JsonTextError& e) {
            throw fail("not valid JSON at column " + std::to_string(e.Column()) + " (" + e.Reason() + ")");
        }
        if (!j.is_object()) throw fail("expected a JSON object");
        ScriptAction a;
        a.line = lineNo;
        // The contains test comes first because j["at"] on a missing key would insert a null
        // member into the object.
        if (!j.contains("at") || !j["at"].is_number() || j["at"].get<double>() < 0)
            throw fail("expected \"at\": seconds since start (a number of 0 or more)");
        a.at = j["at"].get<double>();
        a.segment = segment;
        static const std::vector<std::string> kActions{"key", "axis", "message", "call", "quit", "click", "wait"};
        std::vector<std::string> found;
        for (auto& k : kActions)
            if (j.contains(k)) found.push_back(k);
        // None and several are both refused, so the branches below can rely on a single kind.
        if (found.size() != 1)
            throw fail("expected exactly one action: \"key\", \"axis\", \"message\", \"call\", \"click\", \"wait\" or \"quit\"");
        const std::string& kind = found.front();
        // Each kind has its own list of members, so a misspelled or misplaced one, such as "value"
        // on a key line, fails instead of being ignored.
        std::vector<std::string> allowed{"at", kind};
        if (kind == "key") allowed.push_back("down");
        if (kind == "axis") allowed.push_back("value");
        for (auto& [k, v] : j.items())
            if (std::find(allowed.begin(), allowed.end(), k) == allowed.end())
                throw fail("unexpected member \"" + k + "\" in a \"" + kind + "\" action");
        if (kind == "key") {
            if (!j["key"].is_string() || j["key"].get<std::string>().empty()) throw fail("\"key\": expected a key name");
            if (!j.contains("down") || !j["down"].is_boolean()) throw fail("\"down\": expected true or false");
            a.kind = ScriptAction::Kind::Key;
            a.name = j["key"].get<std::string>();
            a.down = j["down"].get<bool>();
        } else if (kind == "axis") {
            if (!j["axis"].is_string() || j["axis"].get<std::string>().empty()) throw fail("\"axis\": expected an axis name");
            // The axis reads within [-1, 1]; a value past that is a mistake in the script, not a stronger push.
            const auto value = j.contains("value") ? engine::JsonNumber<float>(j["value"]) : std::nullopt;
            if (!value || *value < -1.f || *value > 1.f)
                throw fail("\"value\": expected a number from -1 to 1" +
                           (j.contains("value") ? ", got " + j["value"].dump() : std::string()));
            a.kind = ScriptAction::Kind::Axis;
            a.name = j["axis"].get<std::string>();
            a.value = *value;
        } else if (kind == "message") {
            const auto& m = j["message"];
            // The size is fixed at three here because PerformScriptAction indexes the parts
            // without checking.
            if (!m.is_array() || m.size() != 3 || !std::all_of(m.begin(), m.end(), [](auto& e) { return e.is_string(); }))
                throw fail("\"message\": expected [OBJECT, METHOD, TEXT], three strings");
            a.kind = ScriptAction::Kind::Message;
            for (auto& e : m) a.message.push_back(e.get<std::string>());
        } else if (kind == "call") {
            const auto& c = j["call"];
            if (!c.is_array() || c.size() < 2 || !c[0].is_string() || !c[1].is_string())
                throw fail("\"call\": expected [COMPONENT_TYPE, METHOD, ARGS...]");
            a.kind = ScriptAction::Kind::Call;
            a.componentType = c[0].get<std::string>();
            a.method = c[1].get<std::string>();
            for (size_t i = 2; i < c.size(); ++i) {
                // i starts at 2, so i - 1 numbers the arguments from 1: in ["T", "M", true, {}]
                // the object is argument 2.
                if (c[i].is_structured()) throw fail("\"call\": argument " + std::to_string(i - 1) + " must be a boolean, number or string");
                a.args.push_back(c[i]);
            }
        } else if (kind == "click") {
            const auto& c = j["click"];
            if (!c.is_string() || c.get<std::string>().empty())
                throw fail("\"click\": expected the path of an object, names from a root joined by \"/\"");
            a.kind = ScriptAction::Kind::Click;
            a.name = c.get<std::string>();
        } else if (kind == "wait") {
            const auto& w = j["wait"];
            if (!w.is_string() || w.get<std::string>().empty())
                throw fail("\"wait\": expected the path of an object to wait for, names from a root joined by \"/\"");
            a.kind = ScriptAction::Kind::Wait;
            a.name = w.get<std::string>();
            // Raised after the wait has taken its own segment, so the lines key, wait, key get 0,
            // 0 and 1.
            ++segment;
        } else {
            // Quit is the only kind left, and {"quit": false} is an error rather than a line
            // without effect.
            if (j["quit"] != true) throw fail("\"quit\": expected true");
            a.kind = ScriptAction::Kind::Quit;
        }
        actions.push_back(std::move(a));
    }
    // By time within each stretch; a wait ends its stretch, after every line before it.
    std::stable_sort(actions.begin(), actions.end(), [](const ScriptAction& x, const ScriptAction& y) {
        const bool xWait = x.kind == ScriptAction::Kind::Wait, yWait = y.kind == ScriptAction::Kind::Wait;
        if (x.segment != y.segment) return x.segment < y.segment;
        // Puts the wait last in its segment whatever its time: with a key at 5 and a wait at 2,
        // the key still goes first. Otherwise the time decides, and the stable sort keeps equal
        // times in file order, so a press and release at the same moment stay in order.
        if (xWait != yWait) return yWait;
        return x.at < y.at;
    });
    return actions;
}

namespace {

// The active object at a path of names from a root object.
engine::SceneObject* FindByPath(engine::Engine& engine, const std::string& path) {
    // A name without a slash is matched against root objects only; an object of that name deeper
    // in a scene is not found. The first match over the live scenes wins.
    if (path.find('/') != std::string::npos) return engine.Find(path);
    for (engine::Scene* s : engine.Scenes().LiveScenes())
        for (auto& root : s->Roots())
            if (root->Name() == path && root->ActiveSelf() && !root->IsDestroying()) return root.get();
    return nullptr;
}

// A pointer move to the centre of the object's screen rect, then a primary press and release there. The event
// system hit-tests that point as it would a real pointer, so whatever is on top there gets the click.
void Click(engine::Engine& engine, const ScriptAction& a) {
    engine::SceneObject* o = FindByPath(engine, a.name);
    if (!o) {
        engine::Log::Error("Script line {0}: click {1}: no active object at that path", a.line, a.name);
        return;
    }
    const auto* rect = o->GetComponent<engine::RectTransform>();
    if (!rect) {
        engine::Log::Error("Script line {0}: click {1}: the object has no rect (no UI.RectTransform)", a.line, a.name);
        return;
    }
    const glm::vec2 centre = rect->ScreenRect().Center();
    // The order matters: the move has to be queued before the press, or the button would go down
    // at the old position.
    engine.GetInput().QueuePointerMove(centre.x, centre.y);
    engine.GetInput().QueuePointerButton(0, true);
    engine.GetInput().QueuePointerButton(0, false);
}

}  // namespace

void PerformScriptAction(engine::Engine& engine, const ScriptAction& a) {
    switch (a.kind) {
        case ScriptAction::Kind::Key: engine.GetInput().QueueKey(a.name, a.down); break;
        case ScriptAction::Kind::Axis: engine.GetInput().QueueAxis(a.name, a.value); break;
        case ScriptAction::Kind::Message: engine.PostMessage(a.message[0], a.message[1], a.message[2]); break;
        case ScriptAction::Kind::Quit: engine.Quit("script"); break;
        case ScriptAction::Kind::Click: Click(engine, a); break;
        case ScriptAction::Kind::Wait: break;  // the player holds the lines after it
        case ScriptAction::Kind::Call: {
            // Looked up when the action is due, so the component need not exist when the script is
            // read.
            engine::Component* c = engine.FindComponent(a.componentType);
            if (!c) {
                engine::Log::Error("Script line {0}: no active {1} to call {2} on", a.line, a.componentType, a.method);
                return;
            }
            const engine::MethodInfo* m = c->Type().FindMethod(a.method);
            if (!m) {
                engine::Log::Error("Script line {0}: {1} has no method {2}", a.line, a.componentType, a.method);
                return;
            }
            try {
                // An exception from the method, for instance over unsuitable arguments, ends in
                // the log and the script carries on.
                m->invoke(*c, a.args);
            } catch (const std::exception& e) {
                engine::Log::Error("Script line {0}: call {1}.{2}: {3}", a.line, a.componentType, a.method, e.what());
            }
            break;
        }
    }
}

// Performs as many actions as are due, so one call can run several; an action that fails is not
// tried again.
void ScriptPlayer::Advance(engine::Engine& engine, double now) {
    while (m_next < m_actions.size()) {
        const ScriptAction& a = m_actions[m_next];
        // Leaves m_next where it is, so the next call starts from this same action. Times count
        // from m_base, which is 0 until a wait is met.
        if (m_base + a.at > now) return;
        if (a.kind == ScriptAction::Kind::Wait) {
            // The path is looked up again on each call, with no time limit; until it is found Done
            // stays false.
            if (!FindByPath(engine, a.name)) return;
            // Takes the moment the object was found, not the time written on the wait: if it is
            // found at 10.5, a following line at 1 is due at 11.5, and one at 0 runs in this same
            // call.
            m_base = now;
        } else {
            PerformScriptAction(engine, a);
        }
        ++m_next;
    }
}

}  // namespace velora
