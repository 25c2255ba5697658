/*
 * Keeps tweens and sequences in one owning list and steps them by index. Each entry is stamped
 * when added, and an update advances just those with an older stamp. While m_busy is above zero
 * nothing is erased, so raw pointers and indexes survive callbacks; killed entries and the empty
 * slots left by Release go when Sweep runs at the end of Update.
 */
#include "tween/TweenManager.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/Transform.h"

namespace tween {

namespace {
double Seconds(float seconds) {
    if (!std::isfinite(seconds) || seconds < 0.f) {
        engine::Log::Warning("Tween duration {0} taken as 0: expected a finite number of seconds, not below 0", seconds);
        return 0.0;
    }
    return engine::ExactSeconds(seconds);
}
}  // namespace

TweenManager::TweenManager() = default;

TweenManager::~TweenManager() {
    // Sequences free their steps; nobody is called back.
    m_tweens.clear();
}

void TweenManager::Own(Playable* playable) {
    // Without a clock, a tween made in a callback during step 5 is stamped 5, so that update skips
    // it and step 6 moves it.
    playable->m_stamp = Now();
    m_tweens.emplace_back(playable);
}

Tween& TweenManager::Add(std::unique_ptr<TweenTrack> track, float duration, Ease ease) {
    // Tween's constructor is private to its friends, which rules out std::make_unique; Own takes
    // the raw pointer into the list.
    auto* tween = new Tween(*this, std::move(track), Seconds(duration), ease);
    Own(tween);
    return *tween;
}

// Fast builds a quaternion first, which drops whole turns: 450 degrees about one axis ends as a
// turn of 90.
Tween& TweenManager::ToRotation(Getter<glm::quat> get, Setter<glm::quat> set, glm::vec3 endDegrees, float duration,
                                RotateMode mode) {
    if (mode == RotateMode::Euler) return Add(MakeEulerTrack(std::move(get), std::move(set), endDegrees), duration);
    return Add(MakeValueTrack(std::move(get), std::move(set), engine::EulerToQuat(endDegrees)), duration);
}

Tween& TweenManager::Shake(Getter<glm::vec3> get, Setter<glm::vec3> set, float duration, glm::vec3 strength,
                           int vibrato, float randomness, bool snapping, bool fadeOut) {
    auto offsets = ShakeOffsets(m_random, duration, strength, vibrato, randomness, fadeOut);
    return Add(MakeShakeTrack(std::move(get), std::move(set), std::move(offsets)), duration, Ease::Linear)
        .SetSnapping(snapping);
}

Tween& TweenManager::Shake(Getter<glm::vec3> get, Setter<glm::vec3> set, float duration, float strength, int vibrato,
                           float randomness, bool snapping, bool fadeOut) {
    return Shake(std::move(get), std::move(set), duration, glm::vec3(strength), vibrato, randomness, snapping, fadeOut);
}

Sequence& TweenManager::CreateSequence() {
    auto* sequence = new Sequence(*this);
    Own(sequence);
    return *sequence;
}

void TweenManager::Update(double scaledDelta, double realDelta) {
    if (m_busy) {
        engine::Log::Warning("Tween update ignored: called from inside a tween callback");
        return;
    }
    // The negated test also catches NaN, which fails every comparison.
    if (!(scaledDelta > 0)) scaledDelta = 0;
    if (!(realDelta > 0)) realDelta = 0;
    ++m_busy;
    if (!m_clock) ++m_step;
    const std::uint64_t now = Now();
    // Tweens made from callbacks go to the end of the list and wait for the next update.
    const size_t count = m_tweens.size();
    // Indexes are used because a callback that adds a tween may reallocate the vector; the
    // playables themselves stay put on the heap.
    for (size_t i = 0; i < count; ++i) {
        Playable* p = m_tweens[i].get();
        if (!p || p->m_killed || p->m_stamp >= now) continue;
        if (!p->Alive()) {
            p->MarkKilled();
            continue;
        }
        p->Advance(p->m_updateType == UpdateType::Unscaled ? realDelta : scaledDelta);
    }
    // Must come before Sweep, which does nothing while m_busy is above zero.
    --m_busy;
    Sweep();
}

std::vector<Playable*> TweenManager::Live(bool anyTarget, TargetId target) const {
    std::vector<Playable*> out;
    for (const auto& p : m_tweens)
        if (p && !p->m_killed && (anyTarget || p->m_target == target)) out.push_back(p.get());
    return out;
}

int TweenManager::Kill(TargetId target, bool complete) {
    // A null target would otherwise match everything that has no target set.
    if (!target) return 0;
    // A counter, not a flag, since this may run from a callback inside Update.
    ++m_busy;
    int killed = 0;
    for (Playable* p : Live(false, target))
        if (p->IsActive() && !p->IsNested()) {
            p->Kill(complete);
            ++killed;
        }
    --m_busy;
    return killed;
}

int TweenManager::KillAll(bool complete) {
    ++m_busy;
    int killed = 0;
    for (Playable* p : Live(true, nullptr))
        if (p->IsActive() && !p->IsNested()) {
            p->Kill(complete);
            ++killed;
        }
    --m_busy;
    return killed;
}

bool TweenManager::IsTweening(TargetId target) const { return !Live(false, target).empty(); }

int TweenManager::Count() const { return int(Live(true, nullptr).size()); }

std::unique_ptr<Playable> TweenManager::Release(Playable& playable) {
    for (auto& p : m_tweens)
        if (p.get() == &playable) {
            // Erasing here would shift the indexes of an Update in progress.
            m_dirty = true;  // the empty slot goes at the next sweep
            return std::move(p);
        }
    return nullptr;
}

void TweenManager::Sweep() {
    if (m_busy || !m_dirty) return;
    std::erase_if(m_tweens, [](const std::unique_ptr<Playable>& p) { return !p || p->m_killed; });
    m_dirty = false;
}

}  // namespace tween
