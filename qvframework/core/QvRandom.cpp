#include "qvframework/core/QvRandom.h"

#include <chrono>
#include <cmath>
#include <mutex>
#include <random>

namespace QvF {
namespace Random {
namespace {

std::mutex randomMutex;

std::mt19937& generator() {
  static std::mt19937 engine(static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  return engine;
}

}  // namespace

void seed(uint64_t value) {
  std::lock_guard<std::mutex> lock(randomMutex);
  std::seed_seq sequence{static_cast<uint32_t>(value), static_cast<uint32_t>(value >> 32)};
  generator().seed(sequence);
}

uint32_t next32() {
  std::lock_guard<std::mutex> lock(randomMutex);
  return generator()();
}

uint32_t uniform(uint32_t bound) {
  if (bound == 0) return 0;
  // Rejection keeps the draw unbiased, as the platform's bounded draw does.
  const uint32_t threshold = static_cast<uint32_t>(-bound) % bound;
  for (;;) {
    const uint32_t value = next32();
    if (value >= threshold) return value % bound;
  }
}

float signedUnit() {
  const auto value = static_cast<float>(static_cast<double>(next32()) / 4294967296.0 * 2.0 - 1.0);
  // Values just below 1 round up to 1 in single precision; keep the range half-open.
  return value < 1.0f ? value : std::nextafter(1.0f, 0.0f);
}

}  // namespace Random
}  // namespace QvF
