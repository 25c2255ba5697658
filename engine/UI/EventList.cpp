/*
 * Reads, writes, copies and runs the calls that an event list keeps as data. Reading checks the
 * JSON's shape at once, but leaves the target, the method and the argument count to a callback
 * given to ReadObjectReference, which may run only after the file is built. Running looks up the
 * target and its method afresh each time, so an object that has gone since gives a warning instead
 * of an exception. The codec at the end adds only whether the list has a value to pass.
 */
#include "engine/UI/EventList.h"

#include <cmath>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/TypeRegistry.h"

namespace engine {

namespace {
// The first component of the object with that registered method.
std::pair<Component*, const MethodInfo*> FindMethod(const SceneObject& o, const std::string& method) {
    // A component being destroyed is passed over, so a later one with the same method can take the
    // call.
    for (auto& c : o.Components())
        if (!c->IsDestroying())
            if (const MethodInfo* m = c->Type().FindMethod(method)) return {c.get(), m};
    return {nullptr, nullptr};
}
}  // namespace

void InvokePersistentCall(const PersistentCall& call, const nlohmann::json* value) {
    SceneObject* target = call.target.Get();
    if (!target) {
        Log::Warning("Event call {0} skipped: its target object is gone", call.method);
        return;
    }
    auto [component, method] = FindMethod(*target, call.method);
    if (!component) {
        Log::Warning("Event call {0} skipped: no component of '{1}' has that method", call.method, ObjectPath(target));
        return;
    }
    // A copy, because the call's own array is const and shared; the event's value may be added to
    // it below.
    nlohmann::json args = call.args ? *call.args : nlohmann::json::array();
    // With the value 0.5, a call without args on a one-argument method gets [0.5], a call with
    // args [2] keeps [2], and a method without arguments gets [].
    if (value && args.empty() && method->arity == 1) args.push_back(*value);
    try {
        method->invoke(*component, args);
    } catch (const FieldError& e) {
        Log::Error("Event call {0} on '{1}' failed: {2}", call.method, ObjectPath(target), e.what());
    }
}

namespace detail {

namespace {
nlohmann::json FloatArgument(float value) {
    // 3.0 goes as the integer 3 and 0.5 stays a float. NaN and infinity fail the first test, and
    // the size limit keeps the cast within the range of long long, outside which it would be
    // undefined.
    if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) < 9.0e15f) return static_cast<long long>(value);
    return value;
}

void InvokeWithValue(const std::vector<PersistentCall>& calls, const nlohmann::json& value) {
    for (auto& c : calls) InvokePersistentCall(c, &value);
}
}  // namespace

void InvokePersistentCalls(const std::vector<PersistentCall>& calls) {
    for (auto& c : calls) InvokePersistentCall(c, nullptr);
}

void InvokePersistentCalls(const std::vector<PersistentCall>& calls, float value) {
    InvokeWithValue(calls, FloatArgument(value));
}

void InvokePersistentCalls(const std::vector<PersistentCall>& calls, bool value) {
    InvokeWithValue(calls, nlohmann::json(value));
}

void InvokePersistentCalls(const std::vector<PersistentCall>& calls, int value) {
    InvokeWithValue(calls, nlohmann::json(value));
}

void ReadPersistentCalls(const nlohmann::json& j, std::vector<PersistentCall>& calls, FieldReader& r, bool passesValue) {
    if (!j.is_array()) throw FieldError("expected an array of calls [{\"target\": ..., \"method\": ..., \"args\": [...]}], got " + JsonTypeName(j));
    // A value that is not an array throws before this and leaves the old calls in place; an error
    // in an entry throws after they are gone.
    calls.clear();
    // Sized first: deferred references write into these elements once the file is built.
    calls.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
        const std::string where = "call " + std::to_string(i) + ": ";
        const nlohmann::json& e = j[i];
        if (!e.is_object()) throw FieldError(where + "expected an object, got " + JsonTypeName(e));
        // Unknown members are errors, so a misspelt "arg" is reported instead of passing as a call
        // without arguments.
        for (auto& [k, v] : e.items())
            if (k != "target" && k != "method" && k != "args")
                throw FieldError(where + "unknown member \"" + k + "\"; expected target, method, args");
        if (!e.contains("method") || !e["method"].is_string() || e["method"].get<std::string>().empty())
            throw FieldError(where + "\"method\": expected the name of a registered method");
        PersistentCall& call = calls[i];
        call.method = e["method"].get<std::string>();
        call.args = nullptr;
        if (e.contains("args")) {
            const auto& args = e["args"];
            if (!args.is_array()) throw FieldError(where + "\"args\": expected an array, got " + JsonTypeName(args));
            // Arguments are counted from 1 in the message, calls from 0: the first argument of the
            // first call is "call 0: ... argument 1".
            for (size_t a = 0; a < args.size(); ++a)
                if (args[a].is_structured() || args[a].is_null())
                    throw FieldError(where + "\"args\": argument " + std::to_string(a + 1) + " must be a boolean, number or string");
            call.args = std::make_shared<const nlohmann::json>(args);
        }
        if (!e.contains("target")) throw FieldError(where + "\"target\": expected {\"ref\": PATH}");
        // The callback can outlive this function, so it captures copies of the name and counts.
        // slot points into the vector, which must therefore not be resized or destroyed before the
        // callback has run.
        const std::string method = call.method;
        const size_t given = call.args ? call.args->size() : 0;
        PersistentCall* slot = &call;
        try {
            ReadObjectReference(e["target"], r, [slot, where, method, given, passesValue](SceneObject* o) {
                if (!o) throw FieldError(where + "\"target\": expected {\"ref\": PATH}, got null");
                auto [component, m] = FindMethod(*o, method);
                if (!component) throw FieldError(where + "no component of it has the method '" + method + "'");
                // In a float list, a call without args fits methods taking none or one; in a plain
                // EventList, the same call fits only a method taking none. Arguments that are
                // given must match the arity exactly.
                const bool fits = given == m->arity || (given == 0 && passesValue && m->arity <= 1);
                if (!fits)
                    throw FieldError(where + "'" + method + "' takes " + std::to_string(m->arity) + " argument(s), the call gives " +
                                     std::to_string(given));
                // Set last, so a call that fails a check is left without a target.
                slot->target = o;
            });
        } catch (const FieldError& err) {
            // When the callback runs at once, its errors already start with the "call 0: " prefix
            // and pass unchanged; errors from ReadObjectReference itself get it here. A callback
            // that runs later throws outside this try, which is why it adds the prefix itself.
            const std::string what = err.what();
            throw FieldError(what.rfind(where, 0) == 0 ? what : where + "\"target\": " + what);
        }
    }
}

nlohmann::json WritePersistentCalls(const std::vector<PersistentCall>& calls) {
    nlohmann::json out = nlohmann::json::array();
    for (auto& c : calls) {
        SceneObject* target = c.target.Get();
        // A call without args is written with an empty array, which reads back as giving none.
        out.push_back({{"target", target ? nlohmann::json{{"ref", ObjectPath(target)}} : nlohmann::json(nullptr)},
                       {"method", c.method},
                       {"args", c.args ? *c.args : nlohmann::json::array()}});
    }
    return out;
}

void CopyPersistentCalls(const std::vector<PersistentCall>& from, std::vector<PersistentCall>& to, const CloneMap& map) {
    // The assignment shares the args and copies the original targets, which the loop then replaces
    // one by one.
    to = from;
    for (size_t i = 0; i < from.size(); ++i) to[i].target = map.Remap(from[i].target.Get());
}

}  // namespace detail

template <class... A>
void FieldCodec<BasicEventList<A...>>::Read(const nlohmann::json& j, BasicEventList<A...>& v, FieldReader& r) {
    detail::ReadPersistentCalls(j, v.persistentCalls, r, sizeof...(A) == 1);
}

template <class... A>
nlohmann::json FieldCodec<BasicEventList<A...>>::Write(const BasicEventList<A...>& v) {
    return detail::WritePersistentCalls(v.persistentCalls);
}

// Read and Write have their bodies only in this file, so a new list type needs its own line here
// to link.
template struct FieldCodec<EventList>;
template struct FieldCodec<FloatEventList>;
template struct FieldCodec<BoolEventList>;
template struct FieldCodec<IntEventList>;

}  // namespace engine
