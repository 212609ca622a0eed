/*
 * Checks the table-based sine and cosine and the 2D geometry built around them: rotation,
 * clipping, wrapping, intersection and triangulation. Expected values come from small reference
 * functions here, written in the plainest way, or from cases worked out by hand. Results are
 * compared exactly where both sides round alike, and with a tolerance where sums or near-zero
 * values come in. The y axis grows downwards, which decides what counts as clockwise.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "qvframework/core/FastTrig.h"
#include "qvframework/core/Geometry.h"
#include "tests/qvframework/core/VectorPrinting.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Entry k stands for k/1024 of a full turn. It is computed in double and narrowed once at the end,
// so that it can be compared with the lookup for exact equality.
float tableSine(int k) { return static_cast<float>(std::sin(k * 2.0 * kPi * (1.0 / 1024.0))); }
float tableCosine(int k) { return static_cast<float>(std::cos(k * 2.0 * kPi * (1.0 / 1024.0))); }

TEST(FastTrigTest, AnglesPickTheirTableEntryWithoutInterpolation) {
  // The entry is angle * 1024 / 2π with the fraction cut off towards zero, then wrapped to
  // 0..1023. For -0.01 that is -1.63, cut to -1, which wraps to 1023; rounding down would give
  // 1022.
  struct Case {
    float angle;
    int entry;
  };
  const Case cases[] = {
      {0.0f, 0},
      {static_cast<float>(kPi / 2), 256},
      {static_cast<float>(kPi), 512},
      {static_cast<float>(-kPi / 2), 768},
      {-0.01f, 1023},  // negative angles wrap to the top of the table
      {static_cast<float>(2 * kPi), 0},
      {0.006f, 0},  // just under one step: no interpolation
      {0.0062f, 1},
      {static_cast<float>(5 * kPi), 511},  // 5π rounds down in float: truncated to the entry below
      {1e10f, static_cast<int>(std::fmod(std::trunc(static_cast<double>(1e10f * 1024.0f) / kPi * 0.5), 1024.0))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    EXPECT_EQ(fastSin(c.angle), tableSine(c.entry));
    EXPECT_EQ(fastCos(c.angle), tableCosine(c.entry));
  }
  EXPECT_EQ(fastSin(static_cast<float>(kPi / 2)), 1.0f);
  EXPECT_NEAR(fastSin(-0.01f), -0.0061f, 1e-4f);
}

TEST(FastTrigTest, NonFiniteAnglesReadTheFirstEntry) {
  // None of these has a usable position in the table, so entry 0 answers, with sine 0 and cosine
  // 1.
  for (float angle : {kInf, -kInf, kNaN}) {
    EXPECT_EQ(fastSin(angle), 0.0f);
    EXPECT_EQ(fastCos(angle), 1.0f);
  }
}

TEST(FastTrigTest, RotationAboutAPivotTurnsClockwiseOnScreen) {
  // The last two arguments are the cosine and the sine, here those of a quarter turn. The offset
  // (10, 0) from the pivot turns into (0, 10), which gives (10, 20).
  const Vector turned = rotatePointAroundPivot(Vector{20, 10}, Vector{10, 10}, 0.0f, 1.0f);
  EXPECT_FLOAT_EQ(turned.x, 10.0f);
  EXPECT_FLOAT_EQ(turned.y, 20.0f);
  // Cosine 1 and sine 0 mean no turn, so the point comes back unchanged.
  const Vector same = rotatePointAroundPivot(Vector{3, 4}, Vector{-1, 2}, 1.0f, 0.0f);
  EXPECT_EQ(same, (Vector{3, 4}));
}

TEST(GeometryTest, RotateVectorGoesThroughTheTables) {
  struct Case {
    double angle;
    int entry;
  };
  // The last angle, 0.006, is less than one table step, so it doesn't turn the vector at all.
  const Case cases[] = {{kPi / 2, 256}, {-kPi / 2, 768}, {2 * kPi, 0}, {kPi, 512}, {0.006, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    const Vector v = rotateVector(Vector{3, 2}, c.angle);
    const float s = tableSine(c.entry);
    const float co = tableCosine(c.entry);
    EXPECT_EQ(v.x, 3 * co - 2 * s);
    EXPECT_EQ(v.y, 3 * s + 2 * co);
  }
  const Vector quarter = rotateVector(Vector{1, 0}, kPi / 2);
  // The table's cosine at a quarter turn is a tiny number and not exactly 0, hence the tolerance.
  EXPECT_NEAR(quarter.x, 0.0f, 1e-6f);
  EXPECT_EQ(quarter.y, 1.0f);
}

TEST(GeometryTest, LerpIsNotClamped) {
  EXPECT_EQ(lerpVector(Vector{0, 10}, Vector{10, 30}, 0.5f), (Vector{5, 20}));
  // A factor of 2 goes as far again past the end: 0 + 2 * 10 = 20 and 10 + 2 * 20 = 50.
  EXPECT_EQ(lerpVector(Vector{0, 10}, Vector{10, 30}, 2.0f), (Vector{20, 50}));
  EXPECT_EQ(lerpVector(Vector{0, 10}, Vector{10, 30}, -1.0f), (Vector{-10, -10}));
}

TEST(GeometryTest, ClipRectClipsToTheBoundsAndMovesToTheirOrigin) {
  struct Case {
    Rectangle bounds;
    Rectangle r;
    Rectangle expected;
  };
  // The result is relative to the corner of the bounds. In the last case the overlap runs from 10
  // to 15 across and 20 to 25 down, so it comes out as 5 by 5 at (0, 0).
  const Case cases[] = {
      {{0, 0, 12, 12}, {5, 5, 10, 10}, {5, 5, 7, 7}},
      {{0, 0, 100, 100}, {-3, 0, 10, 10}, {0, 0, 7, 10}},
      {{0, 0, 100, 100}, {20, -4, 10, 10}, {20, 0, 10, 6}},
      {{10, 20, 100, 100}, {30, 40, 10, 10}, {20, 20, 10, 10}},
      {{0, 0, 100, 100}, {-10, -10, 200, 200}, {0, 0, 100, 100}},
      {{10, 20, 100, 100}, {0, 0, 15, 25}, {0, 0, 5, 5}},
  };
  for (const Case& c : cases) {
    const Rectangle clipped = clipRect(c.bounds, c.r);
    EXPECT_EQ(clipped.x, c.expected.x);
    EXPECT_EQ(clipped.y, c.expected.y);
    EXPECT_EQ(clipped.width, c.expected.width);
    EXPECT_EQ(clipped.height, c.expected.height);
  }
  // Wholly outside: empty.
  EXPECT_LE(clipRect({0, 0, 100, 100}, {200, 0, 10, 10}).width, 0.0f);
  // A miss shows in the size along the side where it happens, so the width is checked above and
  // the height here.
  EXPECT_LE(clipRect({0, 0, 100, 100}, {0, -50, 10, 10}).height, 0.0f);
}

// The wrapping rules as written: one period at a time.
float steppedAngle(float x) {
  while (std::fabs(x) > 360.0f) x += x > 0.0f ? -360.0f : 360.0f;
  // The loop leaves values from -360 to 360. A negative one moves up by a turn, so -360 ends at 0
  // while 360 stays 360.
  if (x < 0.0f) x += 360.0f;
  return x;
}

// Both ends are kept: 2 steps down to 1 and stops there, and -1 steps up to 0.
float steppedUnit(float x) {
  while (x < 0.0f) x += 1.0f;
  while (x > 1.0f) x -= 1.0f;
  return x;
}

TEST(GeometryTest, NormalizeAngleDegrees) {
  struct Case {
    float in;
    float out;
  };
  // 10000005 is 27777 turns and 285 degrees, and its negative gives 360 - 285 = 75. Both are below
  // 2^24, so a float holds them exactly.
  const Case cases[] = {{725, 5},   {360, 360}, {720, 360},   {-90, 270},        {-360, 0}, {-720, 0},
                        {-10, 350}, {0, 0},     {359.5f, 359.5f}, {10000005, 285}, {-10000005, 75}};
  for (const Case& c : cases) EXPECT_EQ(normalizeAngleDegrees(c.in), c.out) << c.in;
  for (float bad : {kInf, -kInf, kNaN}) EXPECT_EQ(normalizeAngleDegrees(bad), 0.0f);
  // At this size neighbouring floats lie far more than 360 apart, so no exact angle can be
  // expected, only one in range.
  const float huge = normalizeAngleDegrees(1e30f);
  EXPECT_GE(huge, 0.0f);
  EXPECT_LE(huge, 360.0f);
}

TEST(GeometryTest, WrappingFarFromZeroMatchesStepping) {
  // The odd step avoids round angles, and dividing by 997 brings the same values to about -200 to
  // 200 for the unit version.
  for (float x = -2e5f; x < 2e5f; x += 97.13f) {
    ASSERT_EQ(normalizeAngleDegrees(x), steppedAngle(x)) << x;
    ASSERT_EQ(wrapUnit(x / 997.0f), steppedUnit(x / 997.0f)) << x / 997.0f;
  }
  // Whole numbers of turns and units are where the two ends could be mixed up: 36000 is 100 turns
  // and must give 360, while -36000 must give 0.
  for (float x : {36000.0f, -36000.0f, 23040.0f, 23040.5f, -23400.25f, 70.0f, -70.0f, 64.5f, -65.0f}) {
    EXPECT_EQ(normalizeAngleDegrees(x), steppedAngle(x)) << x;
    EXPECT_EQ(wrapUnit(x), steppedUnit(x)) << x;
  }
}

TEST(GeometryTest, WrapAndClampUnit) {
  struct Case {
    float in;
    float wrapped;
    float clamped;
  };
  // -1e-9 plus 1 rounds to exactly 1 in float, so it wraps to 1. 3e9 is a whole number and gives
  // 1, just as 2 does.
  const Case cases[] = {{1.25f, 0.25f, 1.0f}, {-0.25f, 0.75f, 0.0f}, {1.0f, 1.0f, 1.0f}, {2.0f, 1.0f, 1.0f},
                        {0.0f, 0.0f, 0.0f},   {-1.0f, 0.0f, 0.0f},   {0.3f, 0.3f, 0.3f}, {100.75f, 0.75f, 1.0f},
                        {-100.25f, 0.75f, 0.0f}, {-1e-9f, 1.0f, 0.0f}, {3e9f, 1.0f, 1.0f}};
  for (const Case& c : cases) {
    EXPECT_EQ(wrapUnit(c.in), c.wrapped) << c.in;
    EXPECT_EQ(clampUnit(c.in), c.clamped) << c.in;
  }
  for (float bad : {kInf, -kInf, kNaN}) EXPECT_EQ(wrapUnit(bad), 0.0f);
}

TEST(GeometryTest, SegmentsIntersect) {
  struct Case {
    Vector p1, p2, p3, p4;
    bool meet;
  };
  const Case cases[] = {
      {{0, 0}, {2, 2}, {0, 2}, {2, 0}, true},            // crossing
      {{0, 0}, {1, 0}, {0, 1}, {1, 1}, false},           // parallel
      {{0, 0}, {1, 0}, {1, 0}, {2, 5}, true},            // touching at an endpoint
      {{0, 0}, {2, 0}, {1, 0}, {1, 5}, true},            // T junction
      {{0, 0}, {1, 0}, {2, 0}, {3, 0}, true},            // collinear and apart still counts
      {{0, 0}, {1, 0}, {1.01f, -1}, {1.01f, 1}, false},  // near miss past the end
      {{0, 0}, {1, 1}, {2, 0}, {3, -1}, false},          // lines cross outside the second segment
      {{10, 10}, {10, 50}, {-5, 30}, {40, 30}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(segmentsIntersect(c.p1, c.p2, c.p3, c.p4), c.meet);
    // The answer must not depend on which segment is named first.
    EXPECT_EQ(segmentsIntersect(c.p3, c.p4, c.p1, c.p2), c.meet);
  }
}

TEST(GeometryTest, PolygonAreaIsSigned) {
  // Going from +x towards +y counts as positive, so the same square walked backwards gives -1.
  const Polygon square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  EXPECT_EQ(polygonArea(square), 1.0f);
  EXPECT_EQ(polygonArea(Polygon(square.rbegin(), square.rend())), -1.0f);
  EXPECT_EQ(polygonArea({}), 0.0f);
}

TEST(GeometryTest, InsideTriangleIncludesTheBorder) {
  // (0,0), (10,0), (0,10) is positively oriented for these cross products.
  EXPECT_TRUE(insideTriangle(0, 0, 10, 0, 0, 10, 2, 2));
  // On the slanted side, where x + y is 10; (6, 6) below adds up to 12 and is outside.
  EXPECT_TRUE(insideTriangle(0, 0, 10, 0, 0, 10, 5, 5));
  EXPECT_TRUE(insideTriangle(0, 0, 10, 0, 0, 10, 0, 0));
  EXPECT_FALSE(insideTriangle(0, 0, 10, 0, 0, 10, 6, 6));
  EXPECT_FALSE(insideTriangle(0, 0, 10, 0, 0, 10, -1, 2));
}

// Half the cross product of two sides, positive for the same direction of turn as in polygonArea:
// (0, 0), (10, 0), (0, 10) gives 50.
float triangleArea(Vector a, Vector b, Vector c) { return ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) * 0.5f; }

TEST(GeometryTest, TriangulationCoversConvexAndConcaveOutlines) {
  struct Case {
    const char* name;
    Polygon outline;
  };
  // Ten points 36 degrees apart, alternating between radius 100 and 40, so every second corner
  // points inwards.
  Polygon star;
  for (int i = 0; i < 10; ++i) {
    const double angle = i * kPi / 5;
    const float radius = i % 2 ? 40.0f : 100.0f;
    star.push_back(Vector{static_cast<float>(radius * std::cos(angle)), static_cast<float>(radius * std::sin(angle))});
  }
  // A bar with three teeth: 500 for the bar and 3 * 300 for the teeth make an area of 1400. Its
  // four inward corners rule out cuts across the gaps.
  Polygon comb = {{0, 0}, {50, 0}, {50, 40}, {40, 40}, {40, 10}, {30, 10}, {30, 40},
                  {20, 40}, {20, 10}, {10, 10}, {10, 40}, {0, 40}};
  const Case cases[] = {
      {"square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
      {"square the other way", {{0, 10}, {10, 10}, {10, 0}, {0, 0}}},
      {"L shape", {{0, 0}, {30, 0}, {30, 10}, {10, 10}, {10, 30}, {0, 30}}},
      {"arrow", {{0, 0}, {20, 10}, {40, 0}, {20, 30}}},
      {"star", star},
      {"star the other way", Polygon(star.rbegin(), star.rend())},
      {"comb", comb},
      {"collinear points on an edge", {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Vector> triangles;
    ASSERT_TRUE(triangulatePolygon(c.outline, triangles));
    // An outline of n corners makes n - 2 triangles: the comb's 12 corners give 10 triangles, or
    // 30 points.
    ASSERT_EQ(triangles.size(), 3 * (c.outline.size() - 2));
    float covered = 0.0f;
    for (std::size_t i = 0; i < triangles.size(); i += 3) {
      // Whichever way the outline turns, every triangle comes out positively oriented, with a
      // real area.
      const float area = triangleArea(triangles[i], triangles[i + 1], triangles[i + 2]);
      // Rejects flat slivers, such as the one that (0, 0), (5, 0) and (10, 0) would make in the
      // collinear case.
      EXPECT_GT(area, 1e-3f);
      covered += area;
    }
    // A gap would make the sum too small and an overlap would make it too large. The outline's
    // area loses its sign because some cases turn the other way.
    EXPECT_NEAR(covered, std::fabs(polygonArea(c.outline)), 1e-2f);
  }
}

TEST(GeometryTest, TriangulationRejectsDegenerateOutlines) {
  // Starts with one point in the list, since triangles are appended and earlier contents must
  // survive a refusal.
  std::vector<Vector> out = {Vector{7, 7}};
  EXPECT_FALSE(triangulatePolygon({{0, 0}, {1, 1}}, out));
  EXPECT_EQ(out.size(), 1u);  // nothing appended
  // Three points on one line enclose no area.
  EXPECT_FALSE(triangulatePolygon({{0, 0}, {1, 0}, {2, 0}}, out));
  EXPECT_EQ(out.size(), 1u);
  // A bow tie crosses itself: the clipping gets stuck and reports it.
  std::vector<Vector> bowTie;
  EXPECT_FALSE(triangulatePolygon({{0, 0}, {10, 10}, {10, 0}, {0, 10}}, bowTie));
  // Triangles cut before it got stuck may remain in the list, but only whole ones.
  EXPECT_EQ(bowTie.size() % 3, 0u);
}

}  // namespace
