#pragma once
// Timed routines as C++20 coroutines.
//
//   engine::Routine Fade() {
//       co_await engine::WaitSeconds{0.5f};        // game time: stops while the time scale is 0
//       co_await engine::WaitRealSeconds{1.f};     // real time
//       co_await engine::NextFrame{};              // the next frame's routine phase
//       co_await engine::WaitFrameEnd{};           // the end of this frame
//       co_await engine::WaitFor{[&] { return done; }};
//       co_await OtherRoutine();                   // runs it to its end, then goes on
//   }
//
// A routine is started by a component (Component::StartRoutine), runs at once up to its first wait, and is
// resumed by the engine in the routine phase of the frame in which its wait is over (never in the frame in which
// it began waiting, except WaitFrameEnd, which resumes at that frame's end). It stops when it returns, when it is
// stopped, or when its component is destroyed or its object deactivated.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <utility>

#include "engine/Time.h"

namespace engine {

struct WaitSeconds {
    float seconds;
};
struct WaitRealSeconds {
    float seconds;
};
struct NextFrame {};
struct WaitFrameEnd {};
struct WaitFor {
    std::function<bool()> predicate;
};

enum class WaitKind { None, NextFrame, GameTime, RealTime, FrameEnd, Until };

// Shared by a routine and every routine it awaits: what the innermost one waits for.
struct RoutineState {
    WaitKind kind = WaitKind::None;
    double until = 0;
    std::function<bool()> predicate;
    std::uint64_t sinceFrame = 0;
    std::coroutine_handle<> leaf;
    bool finished = false;
    std::exception_ptr error;
};

namespace detail {
// Where the running engine's clocks are read from (defined in Scheduler.cpp, so that Engine.h is not needed here).
double GameTimeNow();
double RealTimeNow();
std::uint64_t FrameNow();
}  // namespace detail

class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct WaitAwaiter {
        WaitKind kind;
        double until;
        std::function<bool()> predicate;
        bool await_ready() const noexcept { return false; }
        void await_suspend(Handle h) {
            RoutineState* s = h.promise().state;
            s->kind = kind;
            s->until = until;
            s->predicate = std::move(predicate);
            s->sinceFrame = detail::FrameNow();
            s->leaf = h;
        }
        void await_resume() const noexcept {}
    };

    // Owns the awaited routine's frame for as long as the parent waits on it.
    struct ChildAwaiter {
        Handle child;
        explicit ChildAwaiter(Handle h) : child(h) {}
        ChildAwaiter(ChildAwaiter&& o) noexcept : child(std::exchange(o.child, {})) {}
        ChildAwaiter(const ChildAwaiter&) = delete;
        ~ChildAwaiter() {
            if (child) child.destroy();
        }
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) {
            auto& cp = child.promise();
            cp.state = parent.promise().state;
            cp.continuation = parent;
            cp.state->leaf = child;
            return child;
        }
        void await_resume() const noexcept {}
    };

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept {
            auto& p = h.promise();
            if (p.continuation && !p.state->error) {
                p.state->leaf = p.continuation;
                return p.continuation;
            }
            p.state->finished = true;
            return std::noop_coroutine();
        }
        void await_resume() const noexcept {}
    };

    struct promise_type {
        RoutineState* state = nullptr;
        std::coroutine_handle<> continuation;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept {
            if (state) state->error = std::current_exception();
        }

        WaitAwaiter await_transform(WaitSeconds w) {
            return {WaitKind::GameTime, detail::GameTimeNow() + ExactSeconds(w.seconds), {}};
        }
        WaitAwaiter await_transform(WaitRealSeconds w) {
            return {WaitKind::RealTime, detail::RealTimeNow() + ExactSeconds(w.seconds), {}};
        }
        WaitAwaiter await_transform(NextFrame) { return {WaitKind::NextFrame, 0, {}}; }
        WaitAwaiter await_transform(WaitFrameEnd) { return {WaitKind::FrameEnd, 0, {}}; }
        WaitAwaiter await_transform(WaitFor w) { return {WaitKind::Until, 0, std::move(w.predicate)}; }
        ChildAwaiter await_transform(Routine&& child);
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : m_handle(std::exchange(o.m_handle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            m_handle = std::exchange(o.m_handle, {});
        }
        return *this;
    }
    ~Routine() { Reset(); }

    explicit operator bool() const { return static_cast<bool>(m_handle); }
    Handle Release() { return std::exchange(m_handle, {}); }

private:
    explicit Routine(Handle h) : m_handle(h) {}
    void Reset() {
        if (m_handle) m_handle.destroy();
        m_handle = {};
    }
    Handle m_handle;
};

inline Routine::ChildAwaiter Routine::promise_type::await_transform(Routine&& child) {
    return ChildAwaiter(child.Release());
}

}  // namespace engine
