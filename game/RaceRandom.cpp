/*
 * Range and Seed share one generator, seeded randomly on first use; reseeding with the same value
 * repeats the same sequence of draws.
 */
#include "game/RaceRandom.h"

#include <random>

namespace RaceRandom {

namespace {
std::mt19937& Generator() {
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}
}  // namespace

int Range(int minInclusive, int maxInclusive) {
    return std::uniform_int_distribution<int>(minInclusive, maxInclusive)(Generator());
}

void Seed(std::uint32_t seed) { Generator().seed(seed); }

}  // namespace RaceRandom
