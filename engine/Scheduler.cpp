/*
 * Runs coroutines and timed method calls on behalf of components. Start runs a routine to its
 * first wait; after that RunRoutines and RunFrameEnd go over the entries, ask Ready and hand those
 * whose wait is over to Resume. Stopping only marks an entry while its code is on the stack, and
 * Compact drops entries once no pass or routine is running. Delayed calls live in a separate list
 * that RunCalls works through by game time. Both lists hold plain pointers to their owners, so
 * Forget has to be called before a component goes away.
 */
#include "engine/Scheduler.h"

#include <algorithm>
#include <exception>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/TypeInfo.h"

namespace engine {

namespace {
// Slack for rounding: a time that falls a hair short of its target still counts as reached.
constexpr double kEpsilon = 1e-9;
}

namespace detail {
// Without an engine the clocks read zero instead of failing.
double GameTimeNow() {
    Engine* e = Engine::TryGet();
    return e ? e->GetTime().TimeSinceStart() : 0.0;
}
double RealTimeNow() {
    Engine* e = Engine::TryGet();
    return e ? e->GetTime().RealtimeSinceStartup() : 0.0;
}
std::uint64_t FrameNow() {
    Engine* e = Engine::TryGet();
    return e ? e->GetTime().FrameCount() : 0;
}
}  // namespace detail

Scheduler::~Scheduler() { StopEverything(); }

RoutineId Scheduler::Start(Component& owner, Routine routine, std::string name) {
    // Release hands the coroutine over, and from here Kill is what destroys it. An empty routine
    // yields 0, which is never a valid id because ids start at 1.
    Routine::Handle h = routine.Release();
    if (!h) return 0;
    auto entry = std::make_unique<Entry>();
    entry->id = m_nextId++;
    entry->owner = &owner;
    entry->name = std::move(name);
    entry->root = h;
    // The promise keeps a pointer to the state inside the entry, so the entry must not move. That
    // is why entries are held by unique_ptr: the list may grow while the routine runs and starts
    // others.
    h.promise().state = &entry->state;
    entry->state.leaf = h;
    Entry& e = *entry;
    m_entries.push_back(std::move(entry));
    Resume(e);
    return e.stopped ? 0 : e.id;
}

void Scheduler::Resume(Entry& e) {
    ++e.resuming;
    ++m_depth;
    // The old wait is cleared first so that it cannot be taken for a new one. What is resumed is
    // the leaf, which starts out as the root and may differ from it later.
    e.state.kind = WaitKind::None;
    e.state.leaf.resume();
    e.suspendedStep = m_step;
    --m_depth;
    --e.resuming;
    if (e.state.error) {
        std::string what = "unknown error";
        try {
            std::rethrow_exception(e.state.error);
        } catch (const std::exception& ex) {
            what = ex.what();
        } catch (...) {
        }
        Log::Error("Routine {0} of {1} on '{2}' stopped: {3}", e.name.empty() ? "(unnamed)" : e.name,
                   e.owner->Type().Name(), e.owner->GetSceneObject().Name(), what);
        e.state.error = nullptr;
        // A routine that threw counts as finished, so the check below destroys it.
        e.state.finished = true;
    }
    if (e.state.finished || e.stopped) Kill(e);
}

void Scheduler::Kill(Entry& e) {
    e.stopped = true;
    if (e.resuming > 0) return;  // destroyed once it has suspended
    if (e.root) {
        Routine::Handle h = e.root;
        // The handle is cleared before destroy, since destructors of the routine's locals may call
        // back into the scheduler and must not find it a second time.
        e.root = {};
        h.destroy();
    }
}

void Scheduler::Stop(RoutineId id) {
    for (auto& e : m_entries)
        if (e->id == id && !e->stopped) Kill(*e);
    Compact();
}

void Scheduler::Stop(const Component& owner, std::string_view name) {
    for (auto& e : m_entries)
        if (e->owner == &owner && e->name == name && !e->stopped) Kill(*e);
    Compact();
}

void Scheduler::StopAll(const Component& owner) {
    for (auto& e : m_entries)
        if (e->owner == &owner && !e->stopped) Kill(*e);
    Compact();
}

void Scheduler::StopEverything() {
    for (auto& e : m_entries)
        if (!e->stopped) Kill(*e);
    Compact();
}

bool Scheduler::IsRunning(const Component& owner, std::string_view name) const {
    for (auto& e : m_entries)
        if (e->owner == &owner && e->name == name && !e->stopped) return true;
    return false;
}

size_t Scheduler::RunningCount() const {
    return size_t(std::count_if(m_entries.begin(), m_entries.end(), [](auto& e) { return !e->stopped; }));
}

size_t Scheduler::PendingCallCount() const {
    return size_t(std::count_if(m_calls.begin(), m_calls.end(), [](auto& c) { return !c.cancelled; }));
}

bool Scheduler::Ready(const Entry& e, bool frameEnd) const {
    const RoutineState& s = e.state;
    // A routine that suspends in step 4 is ready in the frame-end pass of step 5. If it waits for
    // the frame end again there, its suspendedStep is 5 and it stays until a later pass.
    if (frameEnd) return s.kind == WaitKind::FrameEnd && e.suspendedStep < m_step;
    // A wait begun in this frame cannot end before the frame count has moved on, even if its time
    // or condition is already met.
    if (s.sinceFrame >= m_time.FrameCount()) return false;
    switch (s.kind) {
        case WaitKind::NextFrame: return true;
        case WaitKind::GameTime: return m_time.TimeSinceStart() + kEpsilon >= s.until;
        case WaitKind::RealTime: return m_time.RealtimeSinceStartup() + kEpsilon >= s.until;
        case WaitKind::Until: return !s.predicate || s.predicate();
        case WaitKind::FrameEnd:
        case WaitKind::None: return false;
    }
    return false;
}

void Scheduler::RunRoutines() {
    ++m_step;
    // Wait conditions are game code too and may stop routines: nothing is removed until the pass is over.
    ++m_depth;
    // Routines started during the pass lie beyond this count; they have already run to their first
    // wait and are looked at in the next pass.
    size_t count = m_entries.size();
    for (size_t i = 0; i < count; ++i) {
        Entry* e = m_entries[i].get();
        if (e->stopped || !Ready(*e, false)) continue;
        Resume(*e);
    }
    --m_depth;
    Compact();
}

void Scheduler::RunFrameEnd() {
    ++m_step;
    // Wait conditions are game code too and may stop routines: nothing is removed until the pass is over.
    ++m_depth;
    size_t count = m_entries.size();
    for (size_t i = 0; i < count; ++i) {
        Entry* e = m_entries[i].get();
        if (e->stopped || !Ready(*e, true)) continue;
        Resume(*e);
    }
    --m_depth;
    Compact();
}

void Scheduler::Compact() {
    // Passes walk the list by index, so removing an entry during one would shift those not yet
    // visited. The outermost pass compacts after its depth is back to zero.
    if (m_depth > 0) return;
    std::erase_if(m_entries, [](const std::unique_ptr<Entry>& e) { return e->stopped && !e->root; });
    for (auto& e : m_entries)
        if (e->stopped && e->root) Kill(*e);
    std::erase_if(m_entries, [](const std::unique_ptr<Entry>& e) { return e->stopped && !e->root; });
}

void Scheduler::Call(Component& owner, std::string_view method, float delay, float rate) {
    const MethodInfo* m = owner.Type().FindMethod(method);
    if (!m) {
        Log::Error("{0} on '{1}' has no method '{2}' to call", owner.Type().Name(), owner.GetSceneObject().Name(), method);
        return;
    }
    if (!owner.GetSceneObject().IsLive()) {
        Log::Error("{0} on '{1}' cannot call '{2}' later: it is not in a loaded scene", owner.Type().Name(),
                   owner.GetSceneObject().Name(), method);
        return;
    }
    // RunCalls invokes with an empty argument list, so a method that needs arguments is refused
    // here already.
    if (m->arity != 0) {
        Log::Error("{0} on '{1}' cannot call '{2}' later: it takes {3} argument(s), and only methods without "
                   "arguments can be called by time", owner.Type().Name(), owner.GetSceneObject().Name(), method, m->arity);
        return;
    }
    // Negative times count as 0. A rate of 0 means the call is made once.
    m_calls.push_back({&owner, std::string(method), m_time.TimeSinceStart() + ExactSeconds(std::max(delay, 0.f)),
                       ExactSeconds(std::max(rate, 0.f)), false});
}

void Scheduler::Cancel(const Component& owner) {
    for (auto& c : m_calls)
        if (c.owner == &owner) c.cancelled = true;
    // While RunCalls is going through the list, entries are only marked; it erases them itself
    // when done.
    if (!m_runningCalls) std::erase_if(m_calls, [](auto& c) { return c.cancelled; });
}

void Scheduler::Cancel(const Component& owner, std::string_view method) {
    for (auto& c : m_calls)
        if (c.owner == &owner && c.method == method) c.cancelled = true;
    if (!m_runningCalls) std::erase_if(m_calls, [](auto& c) { return c.cancelled; });
}

bool Scheduler::IsCalling(const Component& owner, std::string_view method) const {
    // An empty method name matches any call of the owner that is still to come.
    for (auto& c : m_calls)
        if (c.owner == &owner && !c.cancelled && (method.empty() || c.method == method)) return true;
    return false;
}

void Scheduler::RunCalls() {
    if (m_calls.empty()) return;
    m_runningCalls = true;
    const double now = m_time.TimeSinceStart() + kEpsilon;
    // Calls added while running wait for the next frame at the earliest.
    size_t count = m_calls.size();
    for (size_t i = 0; i < count; ++i) {
        while (!m_calls[i].cancelled && m_calls[i].due <= now) {
            // Owner and name are copied because the method may add calls, and a growing list moves
            // its entries. For the same reason the entry is reached by index each time.
            Component* owner = m_calls[i].owner;
            std::string method = m_calls[i].method;
            // The entry is updated before the call, so a method may cancel its own repetition or
            // schedule itself anew. Catching up with due 1.0, rate 0.5 and now 2.0 gives calls for
            // 1.0, 1.5 and 2.0, and leaves due at 2.5.
            if (m_calls[i].rate > 0)
                m_calls[i].due += m_calls[i].rate;
            else
                m_calls[i].cancelled = true;
            if (const MethodInfo* m = owner->Type().FindMethod(method)) {
                try {
                    m->invoke(*owner, nlohmann::json::array());
                } catch (const std::exception& ex) {
                    Log::Error("Call of {0}.{1} failed: {2}", owner->Type().Name(), method, ex.what());
                    // A repeating call that throws is not tried again.
                    m_calls[i].cancelled = true;
                }
            }
        }
    }
    m_runningCalls = false;
    std::erase_if(m_calls, [](auto& c) { return c.cancelled; });
}

void Scheduler::Forget(const Component& owner) {
    StopAll(owner);
    Cancel(owner);
}

}  // namespace engine
