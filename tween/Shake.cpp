/*
 * Works out a shake's whole path in advance, then plays it back as a track. ShakeOffsets draws the
 * directions from the caller's generator and scales them into a list of offsets, so the randomness
 * is spent before playback. ShakeTrack reads the start value in Capture and blends between
 * neighbouring offsets in Apply, which makes the same t give the same value in either direction.
 */
#include "tween/Shake.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

namespace tween {

std::uint32_t ShakeRandom::Next() {
    std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<std::uint32_t>((z ^ (z >> 31)) >> 32);
}

// Dropping 8 bits leaves 24, which a float holds exactly, so the largest result is
// 16777215/16777216 and never rounds up to 1.
float ShakeRandom::Unit() { return float(Next() >> 8) * (1.f / 16777216.f); }

namespace {

class Directions {
public:
    Directions(ShakeRandom& random, glm::vec3 strength) : m_random(random) {
        for (int i = 0; i < 3; ++i)
            if (strength[i] != 0.f) m_axes.push_back(i);
    }
    bool None() const { return m_axes.empty(); }

    // A direction of length 1 over the moving axes.
    glm::vec3 Random() {
        // Draws again until the point lies inside the unit ball, since normalizing points from the
        // whole cube would favour its corners. Very short vectors are refused before the division.
        // Without a moving axis this would never end, so callers check None first.
        for (;;) {
            glm::vec3 v(0.f);
            for (int axis : m_axes) v[axis] = m_random.Range(-1.f, 1.f);
            const float lengthSquared = glm::dot(v, v);
            if (lengthSquared > 1e-4f && lengthSquared <= 1.f) return v / std::sqrt(lengthSquared);
        }
    }

    // The opposite of d, turned by up to `randomness` degrees.
    glm::vec3 Next(const glm::vec3& d, float randomness) {
        const glm::vec3 back = -d;
        const float angle = glm::radians(m_random.Range(-randomness, randomness));
        if (m_axes.size() == 1) return back;
        if (m_axes.size() == 2) {
            // A plain rotation in the plane of the two axes: from d = (1, 0), back is (-1, 0), and
            // a turn of 90 degrees gives (0, -1).
            const int a = m_axes[0], b = m_axes[1];
            glm::vec3 v(0.f);
            v[a] = std::cos(angle) * back[a] - std::sin(angle) * back[b];
            v[b] = std::sin(angle) * back[a] + std::cos(angle) * back[b];
            return v;
        }
        // The cross product gives an axis at right angles to back; a random vector nearly parallel
        // to it gives almost no length, so another is drawn.
        for (;;) {
            const glm::vec3 axis = glm::cross(back, Random());
            const float length = glm::length(axis);
            if (length > 1e-3f) return glm::angleAxis(angle, axis / length) * back;
        }
    }

private:
    ShakeRandom& m_random;
    std::vector<int> m_axes;
};

class ShakeTrack final : public TweenTrack {
public:
    ShakeTrack(Getter<glm::vec3> get, Setter<glm::vec3> set, std::vector<glm::vec3> offsets)
        : m_get(std::move(get)), m_set(std::move(set)), m_offsets(std::move(offsets)) {}

    void Capture(bool) override { m_start = m_get(); }
    bool MakeFrom(bool) override { return false; }
    void Apply(float t, bool snapping) override {
        if (!(t > 0.f) || t >= 1.f || m_offsets.empty()) return m_set(m_start);
        // With 4 offsets, t = 0.375 gives x = 1.5: halfway from offset 0 to offset 1. The min
        // guards against x rounding up to the size when t is just below 1.
        const float x = t * float(m_offsets.size());
        const size_t i = std::min(size_t(x), m_offsets.size() - 1);
        const float f = x - float(i);
        const glm::vec3 from = i == 0 ? glm::vec3(0.f) : m_offsets[i - 1];
        const glm::vec3 v = m_start + from * (1.f - f) + m_offsets[i] * f;
        m_set(snapping ? glm::round(v) : v);
    }

private:
    Getter<glm::vec3> m_get;
    Setter<glm::vec3> m_set;
    std::vector<glm::vec3> m_offsets;
    glm::vec3 m_start{0.f};
};

}  // namespace

std::vector<glm::vec3> ShakeOffsets(ShakeRandom& random, float duration, glm::vec3 strength, int vibrato,
                                    float randomness, bool fadeOut) {
    const double pushes = std::round(double(std::max(vibrato, 1)) * std::max(double(duration), 0.0));
    const int n = int(std::clamp(pushes, 1.0, 10000.0));
    randomness = std::isfinite(randomness) ? std::clamp(randomness, 0.f, 180.f) : 0.f;
    std::vector<glm::vec3> offsets(size_t(n) + 1, glm::vec3(0.f));
    Directions directions(random, strength);
    if (directions.None()) return offsets;
    glm::vec3 d = directions.Random();
    for (int i = 0; i < n; ++i) {
        if (i > 0) d = directions.Next(d, randomness);
        // For 5 pushes the factors are 1, 0.8, 0.6, 0.4 and 0.2; the extra last entry keeps its
        // zero.
        const float fade = fadeOut ? float(n - i) / float(n) : 1.f;
        offsets[size_t(i)] = strength * d * fade;
    }
    return offsets;
}

std::unique_ptr<TweenTrack> MakeShakeTrack(Getter<glm::vec3> get, Setter<glm::vec3> set, std::vector<glm::vec3> offsets) {
    return std::make_unique<ShakeTrack>(std::move(get), std::move(set), std::move(offsets));
}

}  // namespace tween
