#pragma once
// Shakes: a value pushed away from where it is and back, a number of times per second, in directions that turn
// by a random angle each time, and left exactly where it started.
//
// A shake of duration d and vibrato v makes n = round(v * d) pushes (at least one). Each goes from the last one to
// an offset of `strength` (per axis) in its direction, and a last move goes back to the start; all n + 1 moves
// take the same time. The first direction is random; every next one is the opposite of the one before, turned
// by a random angle of up to `randomness` degrees (0: straight back and forth, 180: anywhere). Only axes with a
// strength other than 0 move. With fadeOut the pushes shrink evenly towards the end.
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "tween/Tween.h"

namespace tween {

// A small seeded random generator (SplitMix64): the same seed gives the same numbers on every platform.
class ShakeRandom {
public:
    explicit ShakeRandom(std::uint64_t seed = 0) : m_state(seed) {}
    void Seed(std::uint64_t seed) { m_state = seed; }
    std::uint32_t Next();
    // Uniform in [0, 1).
    float Unit();
    // Uniform in [low, high).
    float Range(float low, float high) { return low + (high - low) * Unit(); }

private:
    std::uint64_t m_state;
};

// The offsets a shake passes through: one per push, then a last one of zero.
std::vector<glm::vec3> ShakeOffsets(ShakeRandom& random, float duration, glm::vec3 strength, int vibrato,
                                    float randomness, bool fadeOut);

// The start read when the tween starts, plus the offsets; exactly the start at both ends.
std::unique_ptr<TweenTrack> MakeShakeTrack(Getter<glm::vec3> get, Setter<glm::vec3> set, std::vector<glm::vec3> offsets);

}  // namespace tween
