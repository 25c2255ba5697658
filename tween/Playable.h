#pragma once
// What tweens and sequences share: a timeline of one loop's duration played a number of times after a delay,
// play controls, state and callbacks.
//
// Timeline. Position 0 is the start of the first loop (the delay comes before it and is not counted); the end is
// duration x loops, or never for endless loops. Restart loops jump back to the start; Yoyo loops play every
// second loop backwards.
//
// Callbacks, in the order they fire within one update:
//   OnStart         the first time it moves after its delay (again after Restart or Rewind);
//   OnUpdate        after every update that moved it, once its values are set;
//   OnStepComplete  once for every loop that ended in the update;
//   OnComplete      when it reaches the end of its last loop;
//   OnKill          when it is killed, by hand or on completion.
// A sequence's steps fire their own callbacks while the sequence moves them, before the sequence's own.
// Moving backwards (Goto to an earlier time, backwards loops of a sequence) fires OnUpdate only.
//
// Tweens are owned by their TweenManager (or by the sequence they were added to). Keep an engine::Ref to one
// rather than a pointer: it reads null once the tween has been killed and freed, which happens at the end of
// the manager's next update.
#include <cstdint>
#include <functional>
#include <limits>

#include "engine/Object.h"

namespace tween {

class Sequence;
class TweenManager;

enum class LoopType { Restart, Yoyo };
// Normal: game time, stopped by time scale 0. Unscaled: real time.
enum class UpdateType { Normal, Unscaled };

using Callback = std::function<void()>;
// What a tween animates, for killing by target; engine bindings use the scene object.
using TargetId = const void*;

class Playable : public engine::Object {
public:
    ~Playable() override;
    Playable(const Playable&) = delete;
    Playable& operator=(const Playable&) = delete;

    // ---- control (ignored once killed; a sequence's steps are controlled through the sequence) ----
    // Resumes a paused tween; does nothing to a completed one (Restart it).
    void Play();
    void Pause();
    // Back to the start (showing its start values, if it has started) and playing; a completed, kept tween
    // plays again.
    void Restart(bool includeDelay = true);
    // Back to the start and paused.
    void Rewind(bool includeDelay = true);
    // Jumps to a time on the timeline (seconds from the start of the first loop, loops included), skipping what
    // is left of the delay, and fires the callbacks of the way there. Paused afterwards unless andPlay.
    void Goto(float seconds, bool andPlay = false);
    // Stops it for good. With complete, it first jumps to its end (an endless one finishes its current loop)
    // and fires its callbacks, OnComplete included, unless it had completed already.
    void Kill(bool complete = false);

    // ---- state ----
    bool IsActive() const { return !m_killed; }
    // Running (its delay included): not paused, not completed, not killed.
    bool IsPlaying() const { return m_playing && !m_complete && !m_killed; }
    bool IsComplete() const { return m_complete; }
    bool IsNested() const { return m_parent != nullptr; }
    // One loop's duration, or the whole timeline's (infinity when endless).
    float Duration(bool includeLoops = true) const;
    // Time on the timeline, or within the current loop.
    float Elapsed(bool includeLoops = true) const;
    // Elapsed as a fraction: of the whole timeline (0 at its start, 1 at its end; of the current loop when
    // endless), or of the current loop.
    float ElapsedPercentage(bool includeLoops = true) const;
    int CompletedLoops() const;
    int Loops() const { return m_loops; }
    LoopType GetLoopType() const { return m_loopType; }
    float Delay() const { return float(m_delay); }
    bool AutoKill() const { return m_autoKill; }
    UpdateType GetUpdateType() const { return m_updateType; }
    TargetId Target() const { return m_target; }

protected:
    explicit Playable(TweenManager& manager);

    // Settings, exposed by PlayableSettings with the derived type's return for chaining.
    void ApplyDelay(float seconds);
    void ApplyLoops(int loops, LoopType type);
    void SetDuration(double seconds) { m_duration = seconds; }
    double LoopDuration() const { return m_duration; }
    // Started moving at least once since it was made or rewound.
    bool HasRendered() const { return m_rendered; }
    // Bumped by every outside control (kill, restart, rewind, goto): work in progress stops when it changes.
    unsigned Version() const { return m_version; }

    // Reads the start values, the first time it moves.
    virtual void Prepare() {}
    // Shows the state at `to` within one loop, coming from `from` (times from 0 to the loop duration; below 0:
    // before the start). A tween only sets its values at `to`; a sequence moves its steps along the way.
    virtual void Render(double from, double to, bool callbacks) = 0;
    // Whether every loop passed in an update must be rendered (a sequence's steps fire callbacks in each).
    virtual bool RendersEveryLoop() const { return false; }
    // The position shown to steps while a sequence renders one loop (seconds within it).
    void ShowLoopTime(double seconds);
    virtual void OnKilled() {}
    virtual void OnRewound() {}

    void Fire(const Callback& callback) {
        if (callback) callback();
    }

    Callback m_onStart, m_onUpdate, m_onStepComplete, m_onComplete, m_onKill;
    bool m_autoKill = true;
    UpdateType m_updateType = UpdateType::Normal;
    TargetId m_target = nullptr;
    std::function<bool()> m_alive;

private:
    friend class Sequence;
    friend class TweenManager;

    bool Endless() const { return LoopCount() < 0; }
    int LoopCount() const;  // endless loops of nothing count as one
    double FullDuration() const;
    long long CompletedLoopsAt(double position) const;
    // Loop index and time within it of a timeline position; the end belongs to the last loop.
    void Locate(double position, long long& loop, double& local) const;
    // A time within a loop as the steps see it (Yoyo loops run backwards).
    double LoopToStep(long long loop, double local) const;
    bool Alive() const { return !m_alive || m_alive(); }

    // Advances by dt seconds of its own clock (delay first). From the manager, for tweens not in a sequence.
    void Advance(double dt);
    // Moves the timeline to `target` (clamped to it), rendering and firing callbacks (OnUpdate only with update).
    void MoveTo(double target, bool callbacks, bool update = true);
    void Walk(double from, double to, bool callbacks);
    // A sequence moves one of its steps: `time` counts from the step's place, its delay included; below 0 it
    // is before the step.
    void DriveTo(double time, bool callbacks, bool update);
    // Before the start again, showing the start values.
    void Reset();
    void MarkKilled();

    TweenManager* m_manager;
    Sequence* m_parent = nullptr;
    std::uint64_t m_stamp = 0;  // manager's clock at creation: it starts moving at a later update

    double m_duration = 0;
    double m_delay = 0;
    int m_loops = 1;
    LoopType m_loopType = LoopType::Restart;

    double m_delayElapsed = 0;
    double m_position = 0;
    double m_loopBase = 0;     // start of the loop being rendered, and whether it runs backwards
    bool m_loopBackwards = false;
    bool m_playing = true;
    bool m_prepared = false;
    bool m_rendered = false;
    bool m_started = false;
    bool m_complete = false;
    bool m_killed = false;
    unsigned m_version = 0;
};

// The settings of a playable, each returning the derived type so that they chain:
//   manager.To(...).SetEase(Ease::OutBack).SetLoops(2, LoopType::Yoyo).OnComplete([] { ... });
template <class Self>
class PlayableSettings : public Playable {
public:
    // Seconds before the first loop starts (and again after Restart, unless told otherwise).
    Self& SetDelay(float seconds) {
        ApplyDelay(seconds);
        return Me();
    }
    // Number of loops; -1 loops without end. In a sequence an endless step plays once.
    Self& SetLoops(int loops, LoopType type = LoopType::Restart) {
        ApplyLoops(loops, type);
        return Me();
    }
    // true (the default): killed when it completes. false: kept, completed, until restarted or killed.
    Self& SetAutoKill(bool autoKill) {
        m_autoKill = autoKill;
        return Me();
    }
    Self& SetUpdate(UpdateType type) {
        m_updateType = type;
        return Me();
    }
    Self& SetTarget(TargetId target) {
        m_target = target;
        return Me();
    }
    // Killed at the next update once `alive` returns false (its target is gone); a sequence's step is then
    // skipped instead. OnKill still fires, nothing else does.
    Self& SetAliveCheck(std::function<bool()> alive) {
        m_alive = std::move(alive);
        return Me();
    }

    Self& OnStart(Callback callback) {
        m_onStart = std::move(callback);
        return Me();
    }
    Self& OnUpdate(Callback callback) {
        m_onUpdate = std::move(callback);
        return Me();
    }
    Self& OnStepComplete(Callback callback) {
        m_onStepComplete = std::move(callback);
        return Me();
    }
    Self& OnComplete(Callback callback) {
        m_onComplete = std::move(callback);
        return Me();
    }
    Self& OnKill(Callback callback) {
        m_onKill = std::move(callback);
        return Me();
    }

protected:
    using Playable::Playable;

private:
    Self& Me() { return static_cast<Self&>(*this); }
};

}  // namespace tween
