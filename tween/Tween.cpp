/*
 * Turns a position in a loop into a value and hands it to a setter. Tween handles timing and
 * easing, while a TweenTrack holds the start and end and knows how to blend its type. The start is
 * read once, either by Prepare through Capture when the tween first moves, or earlier by From
 * through MakeFrom; m_captured keeps the second from happening after the first. Render then passes
 * the eased progress to Apply.
 */
#include "tween/Tween.h"

#include <cmath>

#include "engine/Log.h"
#include "engine/Transform.h"

namespace tween {

namespace {

float Round(float v) { return std::round(v); }
template <int N>
glm::vec<N, float> Round(const glm::vec<N, float>& v) {
    return glm::round(v);
}

template <class T>
class ValueTrack final : public TweenTrack {
public:
    ValueTrack(Getter<T> get, Setter<T> set, T end) : m_get(std::move(get)), m_set(std::move(set)), m_end(end) {}

    void Capture(bool relative) override {
        m_start = m_get();
        if (relative) m_end = m_start + m_end;
    }
    // Swaps the roles: the current value becomes the end and the given one the start, shown at
    // once. With a current value of 10 and 3 given, it plays from 3 to 10, or from 13 to 10 when
    // relative.
    bool MakeFrom(bool relative) override {
        const T now = m_get();
        m_start = relative ? now + m_end : m_end;
        m_end = now;
        m_set(m_start);
        return true;
    }
    void Apply(float t, bool snapping) override {
        // The ends are set as stored, free of blending error and not snapped. Values of t outside
        // 0 to 1, from an overshooting ease, go past them: from 10 to 20, t = 1.1 gives 21.
        if (t == 0.f) return m_set(m_start);
        if (t == 1.f) return m_set(m_end);
        T v = m_start * (1.f - t) + m_end * t;
        m_set(snapping ? Round(v) : v);
    }

private:
    Getter<T> m_get;
    Setter<T> m_set;
    T m_start{}, m_end;
};

// Blends with slerp, which takes the shorter way round, so it can't show a full turn. A relative
// end is multiplied on the right of the start, which makes it a turn about the object's own axes.
// Snapping is ignored.
class RotationTrack final : public TweenTrack {
public:
    RotationTrack(Getter<glm::quat> get, Setter<glm::quat> set, glm::quat end)
        : m_get(std::move(get)), m_set(std::move(set)), m_end(end) {}

    void Capture(bool relative) override {
        m_start = m_get();
        if (relative) m_end = m_start * m_end;
    }
    bool MakeFrom(bool relative) override {
        const glm::quat now = m_get();
        m_start = relative ? now * m_end : m_end;
        m_end = now;
        m_set(m_start);
        return true;
    }
    void Apply(float t, bool) override {
        if (t == 0.f) return m_set(m_start);
        if (t == 1.f) return m_set(m_end);
        m_set(glm::normalize(glm::slerp(m_start, m_end, t)));
    }

private:
    Getter<glm::quat> m_get;
    Setter<glm::quat> m_set;
    glm::quat m_start{1, 0, 0, 0}, m_end;
};

// Blends the three angles as plain numbers and converts to a quaternion only when setting, so an
// end one or more full turns away is really turned through. The angles read back from the
// quaternion serve as the start, whatever turns led there.
class EulerTrack final : public TweenTrack {
public:
    EulerTrack(Getter<glm::quat> get, Setter<glm::quat> set, glm::vec3 end)
        : m_get(std::move(get)), m_set(std::move(set)), m_end(end) {}

    void Capture(bool relative) override {
        m_start = engine::QuatToEuler(m_get());
        if (relative) m_end = m_start + m_end;
    }
    bool MakeFrom(bool relative) override {
        const glm::vec3 now = engine::QuatToEuler(m_get());
        m_start = relative ? now + m_end : m_end;
        m_end = now;
        m_set(engine::EulerToQuat(m_start));
        return true;
    }
    void Apply(float t, bool snapping) override {
        glm::vec3 v = t == 0.f ? m_start : t == 1.f ? m_end : m_start * (1.f - t) + m_end * t;
        if (snapping && t != 0.f && t != 1.f) v = glm::round(v);
        m_set(engine::EulerToQuat(v));
    }

private:
    Getter<glm::quat> m_get;
    Setter<glm::quat> m_set;
    glm::vec3 m_start{0.f}, m_end;
};

}  // namespace

std::unique_ptr<TweenTrack> MakeValueTrack(Getter<float> get, Setter<float> set, float end) {
    return std::make_unique<ValueTrack<float>>(std::move(get), std::move(set), end);
}
std::unique_ptr<TweenTrack> MakeValueTrack(Getter<glm::vec2> get, Setter<glm::vec2> set, glm::vec2 end) {
    return std::make_unique<ValueTrack<glm::vec2>>(std::move(get), std::move(set), end);
}
std::unique_ptr<TweenTrack> MakeValueTrack(Getter<glm::vec3> get, Setter<glm::vec3> set, glm::vec3 end) {
    return std::make_unique<ValueTrack<glm::vec3>>(std::move(get), std::move(set), end);
}
std::unique_ptr<TweenTrack> MakeValueTrack(Getter<glm::vec4> get, Setter<glm::vec4> set, glm::vec4 end) {
    return std::make_unique<ValueTrack<glm::vec4>>(std::move(get), std::move(set), end);
}
// Rotations get their own track, because ValueTrack would blend the four components separately and
// leave a quaternion that is no longer of unit length.
std::unique_ptr<TweenTrack> MakeValueTrack(Getter<glm::quat> get, Setter<glm::quat> set, glm::quat end) {
    return std::make_unique<RotationTrack>(std::move(get), std::move(set), end);
}
std::unique_ptr<TweenTrack> MakeEulerTrack(Getter<glm::quat> get, Setter<glm::quat> set, glm::vec3 endDegrees) {
    return std::make_unique<EulerTrack>(std::move(get), std::move(set), endDegrees);
}

Tween::Tween(TweenManager& manager, std::unique_ptr<TweenTrack> track, double duration, Ease ease)
    : PlayableSettings(manager), m_track(std::move(track)), m_ease(ease) {
    SetDuration(duration);
}

Tween::~Tween() = default;

Tween& Tween::From(bool relative) {
    if (m_captured || HasRendered()) {
        engine::Log::Warning("Tween From ignored: the tween has read its start value already");
        return *this;
    }
    if (!m_track->MakeFrom(relative)) {
        engine::Log::Warning("Tween From ignored: this kind of tween has no value to play from");
        return *this;
    }
    // Makes Prepare skip Capture, which would read the value MakeFrom has just set as the start
    // and, when relative, shift the end as well.
    m_captured = true;
    return *this;
}

Tween& Tween::SetRelative(bool relative) {
    if (m_captured) engine::Log::Warning("Tween SetRelative ignored: the tween has read its start value already");
    m_relative = relative;
    return *this;
}

void Tween::Prepare() {
    if (m_captured) return;
    m_captured = true;
    m_track->Capture(m_relative);
}

// The value depends on the target time alone, so the time it comes from is unused. With a duration
// of 2, a time of 0.5 eases 0.25. A time below 0 shows the start without asking the ease, and a
// zero duration counts as finished, which also avoids dividing by zero.
void Tween::Render(double, double to, bool) {
    const double d = LoopDuration();
    const float t = to < 0 ? 0.f : Evaluate(m_ease, d > 0 ? float(to / d) : 1.f);
    m_track->Apply(t, m_snapping);
}

}  // namespace tween
