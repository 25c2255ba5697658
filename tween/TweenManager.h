#pragma once
// Owns live tweens and sequences and moves them on.
//
// Update(scaledDelta, realDelta) advances every tween made before it by its own clock (game time, or real time
// for UpdateType::Unscaled); a tween made during an update (from a callback) starts at the next one. Tweens
// killed during an update, or since the last one, are freed at its end. Callbacks may make, kill and restart
// tweens freely.
//
// Shakes draw their directions from the manager's seeded generator when they are made: the same seed and the
// same calls give the same shakes.
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "tween/Ease.h"
#include "tween/Sequence.h"
#include "tween/Shake.h"
#include "tween/Tween.h"

namespace tween {

// How a rotation to Euler angles goes: Fast takes the shortest route to the orientation (so 360 degrees is no
// turn at all); Euler moves the angles themselves, keeping full turns.
enum class RotateMode { Fast, Euler };

template <class T>
concept TweenValue = std::is_same_v<T, float> || std::is_same_v<T, glm::vec2> || std::is_same_v<T, glm::vec3> ||
                     std::is_same_v<T, glm::vec4> || std::is_same_v<T, glm::quat>;

class TweenManager {
public:
    static constexpr std::uint64_t kDefaultSeed = 20240601;

    TweenManager();
    ~TweenManager();  // frees every tween without callbacks
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // From the getter's value when it starts to `end` (a quaternion goes the shortest route).
    template <class T>
        requires TweenValue<T>
    Tween& To(std::type_identity_t<Getter<T>> get, std::type_identity_t<Setter<T>> set, const T& end, float duration) {
        return Add(MakeValueTrack(std::move(get), std::move(set), end), duration);
    }
    // A rotation to Euler angles in degrees (the engine's order).
    Tween& ToRotation(Getter<glm::quat> get, Setter<glm::quat> set, glm::vec3 endDegrees, float duration,
                      RotateMode mode = RotateMode::Fast);
    // A shake of the value around where it is when it starts (see Shake.h). Linear unless eased otherwise.
    Tween& Shake(Getter<glm::vec3> get, Setter<glm::vec3> set, float duration, glm::vec3 strength, int vibrato = 10,
                 float randomness = 90.f, bool snapping = false, bool fadeOut = true);
    Tween& Shake(Getter<glm::vec3> get, Setter<glm::vec3> set, float duration, float strength = 1.f, int vibrato = 10,
                 float randomness = 90.f, bool snapping = false, bool fadeOut = true);
    Sequence& CreateSequence();

    // Advances every live tween, then frees the killed ones. Deltas below 0 (or NaN) count as 0.
    void Update(double scaledDelta, double realDelta);

    // Kills every live tween (not the steps of sequences) with that target (not null); returns how many.
    int Kill(TargetId target, bool complete = false);
    int KillAll(bool complete = false);
    bool IsTweening(TargetId target) const;
    // Live tweens and sequences, those in sequences not counted.
    int Count() const;

    // The ease new tweens get (OutQuad unless changed); shakes are Linear.
    void SetDefaultEase(Ease ease) { m_defaultEase = ease; }
    Ease DefaultEase() const { return m_defaultEase; }
    void SetSeed(std::uint64_t seed) { m_random.Seed(seed); }
    // By default every Update is a step of its own. With a clock (the engine's frame counter), a tween made while
    // the clock reads n starts at the first Update that sees it read more than n.
    void SetClock(std::function<std::uint64_t()> clock) { m_clock = std::move(clock); }

private:
    friend class Playable;
    friend class Sequence;

    Tween& Add(std::unique_ptr<TweenTrack> track, float duration, Ease ease);
    Tween& Add(std::unique_ptr<TweenTrack> track, float duration) { return Add(std::move(track), duration, m_defaultEase); }
    void Own(Playable* playable);
    std::uint64_t Now() const { return m_clock ? m_clock() : m_step; }
    std::vector<Playable*> Live(bool anyTarget, TargetId target) const;
    std::unique_ptr<Playable> Release(Playable& playable);
    void NoteKilled() { m_dirty = true; }
    void Sweep();

    std::vector<std::unique_ptr<Playable>> m_tweens;
    Ease m_defaultEase = Ease::OutQuad;
    ShakeRandom m_random{kDefaultSeed};
    std::function<std::uint64_t()> m_clock;
    std::uint64_t m_step = 0;
    int m_busy = 0;  // inside Update or a kill of many: nothing is freed
    bool m_dirty = false;
};

}  // namespace tween
