#include "qvframework/core/FastTrig.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

constexpr int kTableSize = 1024;
constexpr double kPi = 3.14159265358979323846;

struct Tables {
  float sine[kTableSize];
  float cosine[kTableSize];
  Tables() {
    for (int k = 0; k < kTableSize; ++k) {
      const double angle = k * 2.0 * kPi * (1.0 / kTableSize);
      sine[k] = static_cast<float>(std::sin(angle));
      cosine[k] = static_cast<float>(std::cos(angle));
    }
  }
};

const Tables& tables() {
  static const Tables instance;
  return instance;
}

// Scaled in single precision, divided in double, truncated toward zero; the low ten bits of
// the two's-complement value pick the entry, so negative angles wrap to the top of the table.
// Values beyond the 32-bit range saturate instead of being undefined.
int tableIndex(float angle) {
  const double scaled = static_cast<double>(angle * 1024.0f) / kPi * 0.5;
  int32_t whole = 0;
  if (std::isnan(scaled)) {
    whole = 0;
  } else if (scaled >= 2147483647.0) {
    whole = std::numeric_limits<int32_t>::max();
  } else if (scaled <= -2147483648.0) {
    whole = std::numeric_limits<int32_t>::min();
  } else {
    whole = static_cast<int32_t>(scaled);
  }
  return static_cast<int>(static_cast<uint32_t>(whole) & (kTableSize - 1));
}

}  // namespace

float fastSin(float angle) { return tables().sine[tableIndex(angle)]; }

float fastCos(float angle) { return tables().cosine[tableIndex(angle)]; }

Vector rotatePointAroundPivot(Vector point, Vector pivot, float cosA, float sinA) {
  const float dx = point.x - pivot.x;
  const float dy = point.y - pivot.y;
  return {pivot.x + cosA * dx - sinA * dy, pivot.y + sinA * dx + cosA * dy};
}
