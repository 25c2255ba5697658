#pragma once
// Runs timed routines and delayed calls for the engine's components.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Routine.h"

namespace engine {

class Time;

class Scheduler {
public:
    explicit Scheduler(const Time& time) : m_time(time) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Runs the routine at once up to its first wait; returns 0 if it ended there.
    RoutineId Start(Component& owner, Routine routine, std::string name);
    void Stop(RoutineId id);
    void Stop(const Component& owner, std::string_view name);
    void StopAll(const Component& owner);
    void StopEverything();
    bool IsRunning(const Component& owner, std::string_view name) const;
    size_t RunningCount() const;

    // Routine phase: resumes every routine whose wait is over. Frame-end phase: resumes WaitFrameEnd routines.
    void RunRoutines();
    void RunFrameEnd();

    void Call(Component& owner, std::string_view method, float delay, float rate);
    void Cancel(const Component& owner);
    void Cancel(const Component& owner, std::string_view method);
    bool IsCalling(const Component& owner, std::string_view method) const;
    // Delayed and repeating calls still to come, of every component.
    size_t PendingCallCount() const;
    // Runs every call that is due by the current game time (repeating calls catch up).
    void RunCalls();

    // Forget everything about a component that is going away.
    void Forget(const Component& owner);

    std::uint64_t Step() const { return m_step; }

private:
    struct Entry {
        RoutineId id = 0;
        Component* owner = nullptr;
        std::string name;
        Routine::Handle root;
        RoutineState state;
        std::uint64_t suspendedStep = 0;
        bool stopped = false;
        int resuming = 0;
    };
    struct CallEntry {
        Component* owner = nullptr;
        std::string method;
        double due = 0;
        double rate = 0;
        bool cancelled = false;
    };

    bool Ready(const Entry& e, bool frameEnd) const;
    void Resume(Entry& e);
    void Kill(Entry& e);
    void Compact();

    const Time& m_time;
    std::vector<std::unique_ptr<Entry>> m_entries;
    std::vector<CallEntry> m_calls;
    RoutineId m_nextId = 1;
    std::uint64_t m_step = 1;
    int m_depth = 0;
    bool m_runningCalls = false;
};

}  // namespace engine
