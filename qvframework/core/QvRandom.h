#pragma once

#include <cstdint>

// The engine's one random source. Seeded from the clock unless --seed fixes it, so that runs
// with the same seed and inputs repeat exactly.
namespace QvF {
namespace Random {

void seed(uint64_t value);
// A uniform 32-bit value.
uint32_t next32();
// Uniform in [0, bound); 0 when bound is 0.
uint32_t uniform(uint32_t bound);
// Uniform in [-1, 1): next32() / 2^32 * 2 - 1.
float signedUnit();

}  // namespace Random
}  // namespace QvF
