#include "qvframework/core/FastTrig.h"

#include <cmath>
#include <cstdint>

namespace {

constexpr int kTableSize = 1024;
constexpr double kPi = 3.14159265358979323846;

struct TrigTables {
  float sine[kTableSize];
  float cosine[kTableSize];

  TrigTables() {
    for (int k = 0; k < kTableSize; ++k) {
      const double angle = static_cast<double>(k) * 2.0 * kPi * (1.0 / 1024.0);
      sine[k] = static_cast<float>(std::sin(angle));
      cosine[k] = static_cast<float>(std::cos(angle));
    }
  }
};

// Built on first use, so a lookup made during static initialisation elsewhere is safe too.
const TrigTables& tables() {
  static const TrigTables instance;
  return instance;
}

// angle × 1024 in single precision, then ÷ π × 0.5 in double, truncated toward zero; the low
// ten bits of the two's-complement value pick the entry.
int tableIndex(float angle) {
  const double scaled = static_cast<double>(angle * 1024.0f) / kPi * 0.5;
  if (std::isnan(scaled) || std::isinf(scaled)) return 0;
  double whole = std::trunc(scaled);
  // Beyond the 32-bit range the conversion is undefined; the remainder modulo the table size
  // keeps the same low bits.
  if (std::fabs(whole) >= 2147483648.0) whole = std::fmod(whole, static_cast<double>(kTableSize));
  return static_cast<int>(static_cast<int32_t>(whole) & (kTableSize - 1));
}

}  // namespace

float fastSin(float angle) { return tables().sine[tableIndex(angle)]; }

float fastCos(float angle) { return tables().cosine[tableIndex(angle)]; }

Vector rotatePointAroundPivot(Vector point, Vector pivot, float cosA, float sinA) {
  const Vector d = point - pivot;
  return Vector{pivot.x + cosA * d.x - sinA * d.y, pivot.y + sinA * d.x + cosA * d.y};
}
