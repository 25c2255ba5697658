#pragma once
// The race's own random draws. Seeded from the system at first use; Seed makes a run repeat its draws.
#include <cstdint>

namespace RaceRandom {

// A uniform integer from minInclusive to maxInclusive.
int Range(int minInclusive, int maxInclusive);
void Seed(std::uint32_t seed);

}  // namespace RaceRandom
