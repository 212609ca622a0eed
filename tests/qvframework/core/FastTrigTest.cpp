#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "qvframework/core/FastTrig.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

float entry(int k) { return static_cast<float>(std::sin(k * 2.0 * kPi * (1.0 / 1024))); }

TEST(FastTrigTest, LooksUpTheEntryBelowTheAngle) {
  EXPECT_EQ(fastSin(0), 0);
  EXPECT_EQ(fastCos(0), 1);
  EXPECT_EQ(fastSin(static_cast<float>(kPi / 2)), 1);  // entry 256
  EXPECT_EQ(fastSin(-0.01f), entry(1023));            // negative angles wrap to the top
  EXPECT_NEAR(fastSin(-0.01f), -0.0061, 1e-4);
  EXPECT_EQ(fastSin(static_cast<float>(2 * kPi)), 0);  // a full turn is entry 0 again
  EXPECT_EQ(fastSin(static_cast<float>(kPi)), entry(512));
  EXPECT_EQ(fastSin(0.006f), 0);  // no interpolation: below one step (0.00614) is entry 0
  EXPECT_EQ(fastSin(0.0062f), entry(1));
  EXPECT_EQ(fastSin(0.0062f * 3), entry(3));
  // Out-of-range angles pick some entry instead of failing.
  for (float odd : {1e20f, -1e20f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    EXPECT_LE(std::fabs(fastSin(odd)), 1.0f);
    EXPECT_LE(std::fabs(fastCos(odd)), 1.0f);
  }
}

TEST(FastTrigTest, PositiveAnglesTurnClockwiseOnScreen) {
  // y grows downwards: a quarter turn takes a point right of the pivot to below it.
  const Vector turned = rotatePointAroundPivot({20, 10}, {10, 10}, 0, 1);
  EXPECT_FLOAT_EQ(turned.x, 10);
  EXPECT_FLOAT_EQ(turned.y, 20);
}

}  // namespace
