/*
 * Keeps the timeline of one playable thing: its delay, loops, position and callbacks. Advance,
 * driven by time steps, DriveTo, driven by an outside time, and Goto all end in MoveTo, which
 * sends forward moves through Walk and backward ones straight to Render. User callbacks may call
 * back into the object at any point, so control calls that move or end it raise m_version, and a
 * move under way stops when it sees the number change. In calls to Render, a time of -1 stands for
 * "before the start".
 */
#include "tween/Playable.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Time.h"
#include "tween/TweenManager.h"

namespace tween {

namespace {
// Sums of frame times like 1/60 drift by a few ulps; a time this close to an end counts as reaching it, as the
// engine's own waits do.
constexpr double kEpsilon = 1e-9;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// True means the call was refused and the caller must return without touching any state.
bool RefuseNested(const Playable& p, const char* what) {
    if (!p.IsNested()) return false;
    engine::Log::Warning("Tween {0} ignored: a step of a sequence is controlled through its sequence", what);
    return true;
}
}  // namespace

Playable::Playable(TweenManager& manager) : m_manager(&manager) {}

Playable::~Playable() = default;

// ---- settings -----------------------------------------------------------------------------------------------

void Playable::ApplyDelay(float seconds) {
    // Written as a negated comparison so that NaN is caught too.
    if (!(seconds >= 0.f) || !std::isfinite(seconds)) {
        engine::Log::Warning("Tween delay {0} taken as 0: expected a finite number of seconds, not below 0", seconds);
        seconds = 0.f;
    }
    m_delay = engine::ExactSeconds(seconds);
}

void Playable::ApplyLoops(int loops, LoopType type) {
    // -1 means endless, and anything lower is taken as that; 0 loops become 1.
    if (loops < -1) loops = -1;
    if (loops == 0) loops = 1;
    m_loops = loops;
    m_loopType = type;
}

// ---- timeline arithmetic ------------------------------------------------------------------------------------

int Playable::LoopCount() const {
    // Endless repeats of no length would never get anywhere in time, so they count as one loop.
    if (m_loops < 0 && m_duration <= 0) return 1;
    return m_loops;
}

double Playable::FullDuration() const { return Endless() ? kInfinity : m_duration * LoopCount(); }

long long Playable::CompletedLoopsAt(double position) const {
    // The end is answered directly, which also covers a playable of no length, where the division
    // below is impossible.
    if (!Endless() && position >= FullDuration()) return LoopCount();
    if (m_duration <= 0) return 0;
    // The epsilon lets a position a rounding error short of a loop's end count as there. With a
    // duration of 0.5, position 1.2 gives 2.
    return static_cast<long long>(std::floor(position / m_duration + kEpsilon));
}

// Splits a position into loop index and time within that loop. A boundary belongs to the loop that
// starts there, except the very end, which stays in the last loop: with three loops of 2 seconds,
// 4 gives loop 2 at 0, and 6 gives loop 2 at 2.
void Playable::Locate(double position, long long& loop, double& local) const {
    if (!Endless() && position >= FullDuration()) {
        loop = LoopCount() - 1;
        local = m_duration;
        return;
    }
    if (m_duration <= 0) {
        loop = 0;
        local = 0;
        return;
    }
    const double whole = std::floor(position / m_duration + kEpsilon);
    loop = static_cast<long long>(whole);
    // The epsilon above can round up to the next loop, leaving a tiny negative rest; the clamp
    // removes it.
    local = std::clamp(position - whole * m_duration, 0.0, m_duration);
}

double Playable::LoopToStep(long long loop, double local) const {
    // Odd yoyo loops run backwards: with a duration of 2, local time 0.5 in loop 1 shows the step
    // at 1.5.
    return (m_loopType == LoopType::Yoyo && (loop & 1)) ? m_duration - local : local;
}

void Playable::ShowLoopTime(double seconds) {
    seconds = std::max(seconds, 0.0);
    // The reverse of LoopToStep, using the base and direction set just before Render, so Elapsed
    // is right during a render. With base 2, duration 2 and a backwards loop, 0.5 gives 3.5.
    // MoveTo stores the final position afterwards.
    m_position = m_loopBase + (m_loopBackwards ? m_duration - seconds : seconds);
}

// ---- state --------------------------------------------------------------------------------------------------

float Playable::Duration(bool includeLoops) const { return float(includeLoops ? FullDuration() : m_duration); }

float Playable::Elapsed(bool includeLoops) const {
    if (includeLoops) return float(m_position);
    long long loop;
    double local;
    Locate(m_position, loop, local);
    return float(local);
}

// With no length there is no fraction, so it is 1 once shown and 0 before. An endless one has no
// total either and answers for its current loop even with includeLoops.
float Playable::ElapsedPercentage(bool includeLoops) const {
    if (m_duration <= 0) return m_rendered ? 1.f : 0.f;
    if (includeLoops && !Endless()) return float(m_position / FullDuration());
    long long loop;
    double local;
    Locate(m_position, loop, local);
    return float(local / m_duration);
}

// Without the rendered check, a playable of no length would report its loops as done before it
// ever ran.
int Playable::CompletedLoops() const { return m_rendered ? int(CompletedLoopsAt(m_position)) : 0; }

// ---- control ------------------------------------------------------------------------------------------------

void Playable::Play() {
    if (m_killed || RefuseNested(*this, "Play")) return;
    m_playing = true;
}

void Playable::Pause() {
    if (m_killed || RefuseNested(*this, "Pause")) return;
    m_playing = false;
}

void Playable::Restart(bool includeDelay) {
    if (m_killed || RefuseNested(*this, "Restart")) return;
    // Raised first, so that a MoveTo whose callback called this stops instead of writing its old
    // target over the reset state.
    ++m_version;
    Reset();
    m_started = false;
    OnRewound();
    // Marking the delay as already elapsed is how it gets skipped.
    m_delayElapsed = includeDelay ? 0 : m_delay;
    m_playing = true;
}

void Playable::Rewind(bool includeDelay) {
    if (m_killed || RefuseNested(*this, "Rewind")) return;
    ++m_version;
    Reset();
    m_started = false;
    OnRewound();
    m_delayElapsed = includeDelay ? 0 : m_delay;
    m_playing = false;
}

void Playable::Goto(float seconds, bool andPlay) {
    if (m_killed || RefuseNested(*this, "Goto")) return;
    ++m_version;
    m_delayElapsed = m_delay;
    m_playing = andPlay;
    // A time that is not finite goes to 0 and a negative one is raised to 0. Callbacks fire as in
    // normal play.
    MoveTo(std::isfinite(seconds) ? engine::ExactSeconds(std::max(seconds, 0.f)) : 0.0, true);
}

void Playable::Kill(bool complete) {
    if (m_killed || RefuseNested(*this, "Kill")) return;
    ++m_version;
    if (complete && !m_complete) {
        m_delayElapsed = m_delay;
        // An endless one finishes the loop it is in.
        if (Endless()) m_loops = m_rendered ? int(CompletedLoopsAt(m_position) + 1) : 1;
        const bool autoKill = m_autoKill;
        m_autoKill = false;  // killed below, once
        MoveTo(FullDuration(), true);
        m_autoKill = autoKill;
        if (m_killed) return;  // a completion callback killed it already
    }
    MarkKilled();
}

void Playable::MarkKilled() {
    // The flags are set before the callbacks, so a Kill made from inside one returns at once and
    // onKill fires once.
    m_killed = true;
    m_playing = false;
    ++m_version;
    OnKilled();
    Fire(m_onKill);
    if (m_manager) m_manager->NoteKilled();
}

// ---- moving -------------------------------------------------------------------------------------------------

void Playable::Advance(double dt) {
    if (!m_playing || m_complete || m_killed) return;
    if (m_delayElapsed < m_delay) {
        m_delayElapsed += dt;
        if (m_delayElapsed + kEpsilon < m_delay) return;
        // What is left of the step after the delay goes into the timeline: delay 0.5, elapsed 0.49
        // and a step of 0.02 leave 0.01.
        dt = std::max(m_delayElapsed - m_delay, 0.0);
        m_delayElapsed = m_delay;
    }
    MoveTo((m_rendered ? m_position : 0.0) + dt, true);
}

void Playable::MoveTo(double target, bool callbacks, bool update) {
    const unsigned version = m_version;
    auto interrupted = [&] { return version != m_version || m_killed; };
    const double full = FullDuration();
    // Snapping to the exact end lets the completion test below compare without a tolerance.
    if (target > full - kEpsilon) target = full;
    target = std::clamp(target, 0.0, full);
    if (!m_prepared) {
        m_prepared = true;
        Prepare();
    }
    // A first move counts as forward even to position 0, and Walk is told so with -1, so that the
    // start itself gets rendered.
    const bool fresh = !m_rendered;
    const bool forward = fresh || target >= m_position;
    if (forward && callbacks && !m_started) {
        m_started = true;
        Fire(m_onStart);
        if (interrupted()) return;
    }
    const double from = m_position;
    m_rendered = true;
    if (forward) {
        Walk(fresh ? -1.0 : from, target, callbacks);
    } else {
        long long fromLoop, toLoop;
        double fromLocal, toLocal;
        // Going back renders one jump from the old step time to the new one; loops in between are
        // not visited and no step completions fire.
        Locate(from, fromLoop, fromLocal);
        Locate(target, toLoop, toLocal);
        m_loopBase = double(toLoop) * m_duration;
        m_loopBackwards = m_loopType == LoopType::Yoyo && (toLoop & 1);
        Render(LoopToStep(fromLoop, fromLocal), LoopToStep(toLoop, toLocal), callbacks);
    }
    if (interrupted()) return;
    m_position = target;
    if (!forward) m_complete = false;
    if (callbacks && update) {
        Fire(m_onUpdate);
        if (interrupted()) return;
    }
    if (forward && callbacks) {
        // Fires once for each loop finished by this move: from 0.5 loops to 2.5 gives 2.
        for (long long steps = CompletedLoopsAt(target) - (fresh ? 0 : CompletedLoopsAt(from)); steps > 0; --steps) {
            Fire(m_onStepComplete);
            if (interrupted()) return;
        }
    }
    if (forward && target >= full && !m_complete) {
        m_complete = true;
        if (callbacks) {
            Fire(m_onComplete);
            if (interrupted()) return;
        }
        // A nested one stays alive for its sequence, which may rewind and show it again.
        if (!m_parent && m_autoKill) Kill();
    }
}

void Playable::Walk(double from, double to, bool callbacks) {
    const unsigned version = m_version;
    auto interrupted = [&] { return version != m_version || m_killed; };
    const double d = m_duration;
    if (d <= 0) {
        // Loops of no length all pass at once, each from before its start.
        if (from >= 0) return Render(0, 0, callbacks);
        for (int loop = 0; loop < LoopCount(); ++loop) {
            if (loop > 0) Render(0, -1, false);
            m_loopBase = 0;
            m_loopBackwards = false;
            Render(-1, 0, callbacks);
            if (interrupted()) return;
        }
        return;
    }
    long long first, last;
    double firstLocal = -1, lastLocal;
    if (from < 0)
        first = 0;
    else
        Locate(from, first, firstLocal);
    Locate(to, last, lastLocal);
    // When the loops in between need not be shown, a long step jumps straight to the last one.
    if (last > first && !RendersEveryLoop()) {
        first = last;
        firstLocal = -1;
    }
    const bool yoyo = m_loopType == LoopType::Yoyo;
    // Renders each loop's share in order. A yoyo of duration 2 going from 1.5 to 2.5 renders 1.5
    // to 2 in loop 0, then 2 to 1.5 in loop 1.
    for (long long loop = first; loop <= last; ++loop) {
        const bool backwards = yoyo && (loop & 1);
        double a;
        if (loop == first) {
            a = firstLocal < 0 ? -1.0 : LoopToStep(loop, firstLocal);
        } else if (!yoyo) {
            Render(d, -1, false);  // back to the start for the next loop
            if (interrupted()) return;
            a = -1;
        } else {
            a = backwards ? d : 0;
        }
        const double b = LoopToStep(loop, loop == last ? lastLocal : d);
        m_loopBase = double(loop) * d;
        m_loopBackwards = backwards;
        Render(a, b, callbacks);
        if (interrupted()) return;
    }
}

void Playable::DriveTo(double time, bool callbacks, bool update) {
    if (!Alive()) return;
    // The time given includes the delay: 0.7 with a delay of 0.5 moves to 0.2. Before the delay
    // has passed, anything already shown is undone.
    const double own = time - m_delay;
    if (time < 0 || own < -kEpsilon) {
        if (m_rendered) Reset();
        return;
    }
    MoveTo(std::max(own, 0.0), callbacks, update);
}

void Playable::Reset() {
    if (m_rendered) {
        long long loop;
        double local;
        Locate(m_position, loop, local);
        m_loopBase = 0;
        m_loopBackwards = false;
        // Undoes what is shown without callbacks. m_started is left as it is, so onStart can fire
        // again only after Restart or Rewind clears it.
        Render(LoopToStep(loop, local), -1, false);
    }
    m_rendered = false;
    m_position = 0;
    m_complete = false;
}

}  // namespace tween
