/*
 * Lays steps out on one timeline while the sequence is being built, then plays it by moving those
 * steps. Append, Join and Insert go through Add, which takes the tween over from its manager, and
 * Place, which stores it and grows the loop duration. During play, Render cuts a move into stops
 * at step edges and Move turns a stop into the step's own time. Step::time carries progress from
 * one render to the next until OnRewound clears it.
 */
#include "tween/Sequence.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Time.h"
#include "tween/TweenManager.h"

namespace tween {

namespace {
constexpr double kEpsilon = 1e-9;

// Non-finite input is caught first, because a NaN would pass through std::max into the step times.
double Seconds(float seconds) { return std::isfinite(seconds) ? engine::ExactSeconds(std::max(seconds, 0.f)) : 0.0; }
}  // namespace

Sequence::Sequence(TweenManager& manager) : PlayableSettings(manager) {}

Sequence::~Sequence() = default;

bool Sequence::CanChange(const char* what) const {
    if (!IsActive()) {
        engine::Log::Warning("Sequence {0} ignored: the sequence was killed", what);
        return false;
    }
    if (m_prepared) {
        engine::Log::Warning("Sequence {0} ignored: the sequence has started playing", what);
        return false;
    }
    return true;
}

bool Sequence::Add(Playable& tween, double start) {
    if (!CanChange("step")) return false;
    const char* refusal = nullptr;
    if (tween.m_manager != m_manager)
        refusal = "it belongs to another tween manager";
    else if (tween.m_killed)
        refusal = "it was killed";
    else if (tween.m_parent)
        refusal = "it is in a sequence already";
    else if (tween.m_prepared)
        refusal = "it has started playing";
    // Climbs through the parents: adding the outermost sequence to one nested inside it would
    // close an ownership cycle.
    for (const Playable* p = this; p && !refusal; p = p->m_parent)
        if (p == &tween) refusal = "the sequence would contain itself";
    std::unique_ptr<Playable> owned;
    if (!refusal && !(owned = m_manager->Release(tween))) refusal = "its manager does not hold it";
    if (refusal) {
        engine::Log::Warning("Sequence step not added: {0}", refusal);
        return false;
    }
    // Must come before the length is computed, since an endless tween has no finite one. A delay
    // of 0.5 and two loops of 1 second give a length of 2.5.
    if (owned->Endless()) {
        engine::Log::Warning("Sequence step with endless loops plays once: a sequence needs an end for every step");
        owned->m_loops = 1;
    }
    owned->m_parent = this;
    Step step;
    step.start = start;
    step.length = owned->m_delay + owned->FullDuration();
    step.tween = std::move(owned);
    Place(std::move(step));
    return true;
}

// The duration grows only when the step sticks out: with 3 seconds so far, a 1 second step at 5
// gives 6, one at 1 leaves 3. AppendInterval bypasses this, so a Join after it still uses the last
// step's start.
void Sequence::Place(Step step) {
    m_lastStart = step.start;
    SetDuration(std::max(LoopDuration(), step.start + step.length));
    m_steps.push_back(std::move(step));
}

Sequence& Sequence::Append(Playable& tween) {
    Add(tween, LoopDuration());
    return *this;
}

Sequence& Sequence::Join(Playable& tween) {
    Add(tween, m_lastStart);
    return *this;
}

Sequence& Sequence::Insert(float time, Playable& tween) {
    Add(tween, Seconds(time));
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (CanChange("AppendInterval")) SetDuration(LoopDuration() + Seconds(seconds));
    return *this;
}

Sequence& Sequence::AppendCallback(Callback callback) {
    if (!CanChange("AppendCallback")) return *this;
    Step step;
    step.callback = std::move(callback);
    step.start = LoopDuration();
    Place(std::move(step));
    return *this;
}

Sequence& Sequence::InsertCallback(float time, Callback callback) {
    if (!CanChange("InsertCallback")) return *this;
    Step step;
    step.callback = std::move(callback);
    step.start = Seconds(time);
    Place(std::move(step));
    return *this;
}

// With steps at 0 to 1 and 1 to 3, a move from 0.5 to 2 stops at 1, where the first ends and the
// second starts, then at 2. The shared edge is collected twice, hence the unique.
void Sequence::Render(double from, double to, bool callbacks) {
    if (from == to) return;
    const unsigned version = Version();
    const bool forward = to > from;
    // Stop at every step's start and end on the way, so that steps act in time order.
    std::vector<double> stops;
    const double low = std::min(from, to), high = std::max(from, to);
    for (const Step& step : m_steps)
        for (double edge : {step.start, step.start + step.length})
            if (edge > low && edge < high) stops.push_back(edge);
    std::sort(stops.begin(), stops.end());
    stops.erase(std::unique(stops.begin(), stops.end()), stops.end());
    if (!forward) std::reverse(stops.begin(), stops.end());
    stops.push_back(to);
    for (size_t i = 0; i < stops.size(); ++i) {
        const double at = stops[i];
        const bool final = i + 1 == stops.size();
        ShowLoopTime(at);
        if (forward) {
            for (Step& step : m_steps)
                if (!Move(step, at, final, true, callbacks, version)) return;
        } else {
            for (auto it = m_steps.rbegin(); it != m_steps.rend(); ++it)
                if (!Move(*it, at, final, false, callbacks, version)) return;
        }
    }
}

bool Sequence::Move(Step& step, double at, bool final, bool forward, bool callbacks, unsigned version) {
    // On the way, a step moves only at its own start and end, so that it gets one update per render (and one
    // at its end); starting it there shows its start values without an update of its own.
    const bool atStart = at == step.start, atEnd = at == step.start + step.length;
    if (!final && !atStart && !atEnd) return true;
    // For a start of 2 and a length of 3, 1.5 gives -1, 4 gives 2 and 10 gives 3. The epsilon
    // absorbs rounding, so a step is not left a hair short of its edge.
    double time = at + kEpsilon < step.start ? -1.0 : std::clamp(at - step.start, 0.0, step.length);
    if (time > step.length - kEpsilon) time = step.length;
    if (time == step.time) return true;
    const double before = step.time;
    // Stored before any callback can run: one that restarts the sequence resets this time, and a
    // later write would undo that.
    step.time = time;
    if (step.tween) {
        if (before < 0 && time < 0) return true;
        step.tween->DriveTo(time, callbacks, final || atEnd);
    } else if (forward && callbacks && before < 0 && time >= 0) {
        Fire(step.callback);
    }
    return Version() == version && IsActive();
}

void Sequence::OnKilled() {
    for (Step& step : m_steps)
        if (step.tween && step.tween->IsActive()) step.tween->MarkKilled();
}

void Sequence::OnRewound() {
    for (Step& step : m_steps) {
        // Counts as not reached again, so the next pass forwards fires a callback step once more.
        step.time = -1;
        if (!step.tween) continue;
        step.tween->m_started = false;
        step.tween->OnRewound();
    }
}

}  // namespace tween
