#pragma once
// Events of UI widgets (a button's onClick, a slider's onValueChanged) and of anything else that wants calls
// configured in scenes and templates.
//
// An event list holds runtime listeners (functions added in code) and persistent calls read from files:
//
//   "onClick": [{"target": {"ref": "Root/Child"}, "method": "Name", "args": [1, "two"]}]
//
// A persistent call runs the method registered by that name on the first component of the target object that has
// it (see TypeRegistry), with its args. Invoke runs the persistent calls first, then the listeners, each in the
// order given. The value lists (float, bool, int) pass their value to listeners, and to persistent calls that give
// no args of their own and whose method takes one argument.
//
// Cloning copies the persistent calls, with targets inside the copied tree pointing to the copies; listeners
// belong to the original and are not copied.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/FieldCodec.h"
#include "engine/Object.h"

namespace engine {

class SceneObject;

struct PersistentCall {
    Ref<SceneObject> target;
    std::string method;
    // The call's own arguments, a JSON array; none: it gives none. Shared by copies and never changed.
    std::shared_ptr<const nlohmann::json> args;
};

// Runs one persistent call; value (or nullptr) is the event's value. A gone target, a missing method or arguments
// that do not fit are logged and skipped.
void InvokePersistentCall(const PersistentCall& call, const nlohmann::json* value);

namespace detail {
// Runs the calls in order, passing the event's value where it goes (see InvokePersistentCall). A whole float
// goes as an integer, so a slider of whole numbers can call methods that take an int.
void InvokePersistentCalls(const std::vector<PersistentCall>& calls);
void InvokePersistentCalls(const std::vector<PersistentCall>& calls, float value);
void InvokePersistentCalls(const std::vector<PersistentCall>& calls, bool value);
void InvokePersistentCalls(const std::vector<PersistentCall>& calls, int value);
void ReadPersistentCalls(const nlohmann::json& j, std::vector<PersistentCall>& calls, FieldReader& r, bool passesValue);
nlohmann::json WritePersistentCalls(const std::vector<PersistentCall>& calls);
void CopyPersistentCalls(const std::vector<PersistentCall>& from, std::vector<PersistentCall>& to, const CloneMap& map);
}  // namespace detail

template <class... A>
class BasicEventList {
    static_assert(sizeof...(A) <= 1, "an event list passes at most one value");

public:
    using Listener = std::function<void(A...)>;
    using ListenerId = std::uint64_t;

    std::vector<PersistentCall> persistentCalls;

    ListenerId AddListener(Listener listener) {
        m_listeners.push_back({m_nextId, std::move(listener)});
        return m_nextId++;
    }
    void RemoveListener(ListenerId id) {
        std::erase_if(m_listeners, [id](const Entry& e) { return e.id == id; });
    }
    // Runtime listeners only; persistent calls stay.
    void RemoveAllListeners() { m_listeners.clear(); }
    size_t ListenerCount() const { return m_listeners.size(); }

    // Calls and listeners added or removed while it runs take effect from the next Invoke.
    void Invoke(A... value) {
        const std::vector<PersistentCall> calls = persistentCalls;
        const std::vector<Entry> listeners = m_listeners;
        detail::InvokePersistentCalls(calls, value...);
        for (auto& l : listeners) l.fn(value...);
    }

private:
    struct Entry {
        ListenerId id;
        Listener fn;
    };
    std::vector<Entry> m_listeners;
    ListenerId m_nextId = 1;
};

using EventList = BasicEventList<>;
using FloatEventList = BasicEventList<float>;
using BoolEventList = BasicEventList<bool>;
using IntEventList = BasicEventList<int>;

// Defined in EventList.cpp for the four lists above.
template <class... A>
struct FieldCodec<BasicEventList<A...>> {
    static void Read(const nlohmann::json& j, BasicEventList<A...>& v, FieldReader& r);
    static nlohmann::json Write(const BasicEventList<A...>& v);
    static void Copy(const BasicEventList<A...>& s, BasicEventList<A...>& d, const CloneMap& m) {
        detail::CopyPersistentCalls(s.persistentCalls, d.persistentCalls, m);
    }
};

extern template struct FieldCodec<EventList>;
extern template struct FieldCodec<FloatEventList>;
extern template struct FieldCodec<BoolEventList>;
extern template struct FieldCodec<IntEventList>;

}  // namespace engine
