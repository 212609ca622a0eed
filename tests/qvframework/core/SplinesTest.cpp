/*
 * Feeds known point lists to the spline builders and checks the curves by value, slope and
 * parameter. The Akima curves run over t from 0 to 1, where t is the share of the summed straight
 * distances between the given points; beyond that range an open curve just has to stay finite,
 * while a closed one wraps. build comes first, and on bad input it returns false and leaves an
 * empty curve. The quadratic Bezier chains use another parameter: its whole part picks the piece
 * and the rest the place within it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "qvframework/core/Geometry.h"
#include "qvframework/core/Splines.h"
#include "tests/qvframework/core/VectorPrinting.h"

namespace {

constexpr float kPi = 3.14159265f;

// The tolerance holds for x and y separately, not for the distance between the points.
void expectNear(Vector actual, Vector expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
}

// The gaps are 107.70, 100, 113.14, 145.60 and 100, so the knots are unevenly spaced; the second
// one lies at 107.70 / 566.44 = 0.190.
const std::vector<Vector> kWiggle = {{0, 0}, {100, 40}, {180, -20}, {260, 60}, {300, 200}, {220, 260}};
const std::vector<Vector> kPentagon = {{0, 0}, {120, -30}, {200, 80}, {90, 150}, {-40, 90}};

TEST(AkimaSplineTest, TwoPointsMakeAStraightLine) {
  AkimaSpline spline;
  ASSERT_TRUE(spline.build({{0, 0}, {100, 0}}));
  EXPECT_EQ(spline.getLength(), 100.0f);
  // The end point gets a piece of its own, so n points on an open curve make n pieces, not n - 1.
  EXPECT_EQ(spline.segmentCount(), 2);
  expectNear(spline.getPoint(0.5f), Vector{50, 0}, 1e-4f);
  for (float t = 0.0f; t <= 1.0f; t += 0.05f) expectNear(spline.getPoint(t), Vector{100 * t, 0}, 1e-3f);
}

TEST(AkimaSplineTest, CollinearPointsStayOnTheLine) {
  struct Case {
    const char* name;
    std::vector<Vector> points;
  };
  // On a straight line the neighbouring slopes are equal and Akima's weights become zero, so a
  // plain division would be 0 / 0. The uneven case also shows that t follows distance and not the
  // point's index: the point at 10 has t = 0.1.
  const Case cases[] = {
      {"three", {{0, 0}, {50, 0}, {100, 0}}},
      {"five equally spaced", {{0, 0}, {25, 0}, {50, 0}, {75, 0}, {100, 0}}},
      {"six unevenly spaced", {{0, 0}, {10, 0}, {40, 0}, {45, 0}, {80, 0}, {100, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AkimaSpline spline;
    ASSERT_TRUE(spline.build(c.points));
    EXPECT_FLOAT_EQ(spline.getLength(), 100.0f);
    for (float t = 0.0f; t <= 1.0f; t += 0.05f) {
      expectNear(spline.getPoint(t), Vector{100 * t, 0}, 1e-3f);
      EXPECT_EQ(spline.getAngle(t), 0.0f);
    }
  }
}

TEST(AkimaSplineTest, KnotsOfAnOpenCurveEndWithTwoOnes) {
  // Growing prefixes of the list cover the short curves, where a point lacks some of the
  // neighbours Akima's slopes are built from.
  for (std::size_t n = 2; n <= kWiggle.size(); ++n) {
    SCOPED_TRACE(n);
    AkimaSpline spline;
    ASSERT_TRUE(spline.build(std::vector<Vector>(kWiggle.begin(), kWiggle.begin() + n)));
    const std::vector<float> knots = spline.getKnots();
    ASSERT_EQ(knots.size(), n + 1);
    EXPECT_EQ(knots.front(), 0.0f);
    EXPECT_EQ(knots[n - 1], 1.0f);
    EXPECT_EQ(knots[n], 1.0f);
    for (std::size_t i = 0; i < n; ++i) {
      expectNear(spline.getPoint(knots[i]), kWiggle[i], 1e-3f);  // through every given point
      if (i > 0) {
        // Knots rise strictly up to the end point; two equal ones there would make a piece of zero
        // width. The repeated 1 comes after this loop's range.
        EXPECT_GT(knots[i], knots[i - 1]);
      }
    }
  }
}

// Value and slope of each piece at its end meet the next piece's start.
void expectSmoothJoins(const AkimaSpline::Segments& segments, std::size_t joins) {
  for (std::size_t i = 0; i < joins; ++i) {
    const AkimaSpline::Segment& s = segments[i];
    // A piece's cubic runs over the offset from its own start, so h is its full width, and the
    // next piece's a and b are its value and slope at the join.
    const double h = segments[i + 1].start - s.start;
    EXPECT_NEAR(s.a + s.b * h + s.c * h * h + s.d * h * h * h, segments[i + 1].a, 1e-3);
    EXPECT_NEAR(s.b + 2 * s.c * h + 3 * s.d * h * h, segments[i + 1].b, 1e-4);
  }
}

TEST(AkimaSplineTest, OpenCurveIsSmoothAndMatchesReferenceValues) {
  AkimaSpline spline;
  ASSERT_TRUE(spline.build(kWiggle));
  expectSmoothJoins(spline.xSegments(), kWiggle.size() - 1);
  expectSmoothJoins(spline.ySegments(), kWiggle.size() - 1);
  // From an independent evaluation of the same construction.
  EXPECT_NEAR(spline.getLength(), 566.442627f, 1e-3f);
  struct Case {
    float t;
    Vector point;
  };
  // 0.37 lies just past the third knot at 207.70 / 566.44 = 0.3667, so it would show a wrong
  // choice of piece.
  const Case cases[] = {{0.0f, {0, 0}},
                        {0.1f, {54.381874f, 34.563454f}},
                        {0.37f, {181.460983f, -19.169765f}},
                        {0.5f, {234.573807f, 27.793791f}},
                        {0.8f, {303.779663f, 189.513977f}},
                        {1.0f, {220, 260}}};
  for (const Case& c : cases) expectNear(spline.getPoint(c.t), c.point, 1e-3f);
}

TEST(AkimaSplineTest, OpenCurveOutsideItsRangeStaysFinite) {
  AkimaSpline spline;
  ASSERT_TRUE(spline.build(kWiggle));
  // The values out here are left open; the test asks just that they are finite.
  for (float t : {-0.5f, 1.0001f, 1.5f, 1e6f}) {
    const Vector p = spline.getPoint(t);
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << t;
  }
}

TEST(AkimaSplineTest, TangentAndTurnAngle) {
  AkimaSpline line;
  ASSERT_TRUE(line.build({{0, 0}, {0, 100}}));
  // The tangent has length 1, however long the line is.
  expectNear(line.getTangent(0.3f), Vector{0, 1}, 1e-5f);
  EXPECT_FLOAT_EQ(line.getAngle(0.3f), kPi / 2);
  EXPECT_NEAR(line.getTurnAngle(0.5f, 0.1f), 0.0f, 1e-6f);

  // Round a circle once: the direction turns by 2π over the whole parameter.
  std::vector<Vector> circle;
  for (int k = 0; k < 32; ++k) {
    circle.push_back(Vector{100 * std::cos(k * kPi / 16), 100 * std::sin(k * kPi / 16)});
  }
  CycleAkimaSpline round;
  ASSERT_TRUE(round.build(circle));
  for (float t = 0.0f; t < 1.0f; t += 0.0625f) {
    // Also where the direction passes ±π, the turn stays small.
    EXPECT_NEAR(std::fabs(round.getTurnAngle(t, 0.01f)), 2 * kPi * 0.02f, 2e-3f) << t;
  }
}

TEST(AkimaSplineTest, BadInputLeavesAnEmptyCurve) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    std::vector<Vector> points;
  };
  const Case cases[] = {
      {"nothing", {}},
      {"one point", {{5, 5}}},
      {"one point repeated", {{5, 5}, {5, 5}, {5, 5}}},
      {"not a number", {{0, 0}, {nan, 5}, {10, 10}}},
      {"infinite", {{0, 0}, {std::numeric_limits<float>::infinity(), 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AkimaSpline spline;
    // A good curve is built first, so a failed build has to clear the old pieces and not just
    // leave them in place.
    ASSERT_TRUE(spline.build({{0, 0}, {1, 1}}));
    EXPECT_FALSE(spline.build(c.points));
    EXPECT_EQ(spline.segmentCount(), 0);
    EXPECT_EQ(spline.getLength(), 0.0f);
    EXPECT_EQ(spline.getPoint(0.5f), (Vector{0, 0}));
    // The knots are the starts of the pieces followed by a closing 1; without pieces the 1 is
    // left.
    EXPECT_EQ(spline.getKnots(), std::vector<float>{1.0f});
  }
}

TEST(AkimaSplineTest, RepeatedPointsAreSkipped) {
  AkimaSpline repeated;
  ASSERT_TRUE(repeated.build({{0, 0}, {0, 0}, {60, 0}, {60, 0}, {100, 30}}));
  AkimaSpline clean;
  ASSERT_TRUE(clean.build({{0, 0}, {60, 0}, {100, 30}}));
  EXPECT_EQ(repeated.segmentCount(), 3);
  // Exact equality is right here: once the repeats are gone, both curves are computed from the
  // same three points.
  for (float t = 0.0f; t <= 1.0f; t += 0.1f) EXPECT_EQ(repeated.getPoint(t), clean.getPoint(t));
}

TEST(CycleAkimaSplineTest, SquareRunsRoundItsPerimeter) {
  CycleAkimaSpline spline;
  ASSERT_TRUE(spline.build({{0, 0}, {100, 0}, {100, 100}, {0, 100}}));
  EXPECT_EQ(spline.getLength(), 400.0f);
  EXPECT_EQ(spline.segmentCount(), 4);
  // Four sides of 100 put a knot at every quarter. The closing 1 stands for the first point again,
  // so it has no piece of its own.
  EXPECT_EQ(spline.getKnots(), (std::vector<float>{0.0f, 0.25f, 0.5f, 0.75f, 1.0f}));
  expectNear(spline.getPoint(0.0f), Vector{0, 0}, 1e-4f);
  expectNear(spline.getPoint(0.25f), Vector{100, 0}, 1e-4f);
  expectNear(spline.getPoint(0.5f), Vector{100, 100}, 1e-4f);
  expectNear(spline.getPoint(1.0f), Vector{0, 0}, 1e-3f);
  // Any t is valid: it wraps.
  EXPECT_EQ(spline.getPoint(1.25f), spline.getPoint(0.25f));
  // 1.25 and -0.75 are exact in binary and wrap to exactly 0.25. 2.4 is rounded, which is why the
  // tangents below get a tolerance.
  EXPECT_EQ(spline.getPoint(-0.75f), spline.getPoint(0.25f));
  expectNear(spline.getTangent(2.4f), spline.getTangent(0.4f), 1e-4f);
}

TEST(CycleAkimaSplineTest, ClosedCurveIsSmoothAllRoundAndMatchesReferenceValues) {
  CycleAkimaSpline spline;
  ASSERT_TRUE(spline.build(kPentagon));
  // Five pieces have four joins inside the list; the fifth, from the last piece back to the first,
  // is checked through the points below.
  expectSmoothJoins(spline.xSegments(), kPentagon.size() - 1);
  expectSmoothJoins(spline.ySegments(), kPentagon.size() - 1);
  // The last piece returns to the first point with the first point's slope.
  const float end = 1.0f - 1e-6f;
  expectNear(spline.getPoint(end), spline.getPoint(0.0f), 1e-2f);
  expectNear(spline.getTangent(end), spline.getTangent(0.0f), 1e-3f);

  // The closing gap from (-40, 90) back to (0, 0), 98.49 long, is part of the length.
  EXPECT_NEAR(spline.getLength(), 631.758728f, 1e-3f);
  struct Case {
    float t;
    Vector point;
  };
  // The knots lie near 0.196, 0.411, 0.617 and 0.844, so these five values fall into five
  // different pieces, the last into the closing one.
  const Case cases[] = {{0.0f, {0, 0}},
                        {0.2f, {122.326462f, -28.617107f}},
                        {0.45f, {182.725281f, 96.569153f}},
                        {0.7f, {41.684853f, 144.664429f}},
                        {0.95f, {-27.316051f, 27.139017f}}};
  for (const Case& c : cases) expectNear(spline.getPoint(c.t), c.point, 1e-3f);
}

TEST(CycleAkimaSplineTest, EitherDirectionAndAClosingRepeatGiveTheSameCurve) {
  CycleAkimaSpline forward;
  ASSERT_TRUE(forward.build(kPentagon));
  // The first point stays first; the rest run the other way round.
  std::vector<Vector> reversed = {kPentagon[0]};
  // rend() - 1 leaves out the first point, which is already in the list; the result is points 0,
  // 4, 3, 2, 1.
  reversed.insert(reversed.end(), kPentagon.rbegin(), kPentagon.rend() - 1);
  CycleAkimaSpline backward;
  ASSERT_TRUE(backward.build(reversed));
  std::vector<Vector> closed = kPentagon;
  closed.push_back(kPentagon[0]);
  CycleAkimaSpline repeated;
  ASSERT_TRUE(repeated.build(closed));
  for (float t = 0.0f; t <= 1.0f; t += 0.05f) {
    EXPECT_EQ(backward.getPoint(t), forward.getPoint(t)) << t;
    EXPECT_EQ(repeated.getPoint(t), forward.getPoint(t)) << t;
  }
}

TEST(CycleAkimaSplineTest, OrientationFallsBackToTheNextPointWhenTheTopCornerIsFlat) {
  // The topmost corner (0, 0) is straight; the next point lies to its left, so the list is
  // turned round.
  CycleAkimaSpline spline;
  ASSERT_TRUE(spline.build({{0, 0}, {-50, 0}, {-50, 80}, {50, 80}, {50, 0}}));
  // The perimeter is 360, so the second knot is 50 / 360. Finding (50, 0) there, the last point
  // given, shows that the list was turned round.
  expectNear(spline.getPoint(spline.getKnots()[1]), Vector{50, 0}, 1e-3f);
}

TEST(CycleAkimaSplineTest, FewerThanThreeDistinctPointsLeaveAnEmptyCurve) {
  CycleAkimaSpline spline;
  EXPECT_FALSE(spline.build({{0, 0}, {10, 0}}));
  // The third point repeats the first, which leaves two distinct ones.
  EXPECT_FALSE(spline.build({{0, 0}, {10, 0}, {0, 0}}));
  EXPECT_EQ(spline.segmentCount(), 0);
  EXPECT_EQ(spline.getPoint(0.3f), (Vector{0, 0}));
}

TEST(QuadraticBezierSplineTest, PresetsAreJoinedChainsOfPieces) {
  std::unique_ptr<QuadraticBezierSpline> presets[] = {
      QuadraticBezierSpline::createPreset1(), QuadraticBezierSpline::createPreset2(),
      QuadraticBezierSpline::createPreset3(), QuadraticBezierSpline::createPreset4()};
  const uint32_t counts[] = {3, 1, 2, 3};
  for (int p = 0; p < 4; ++p) {
    SCOPED_TRACE(p + 1);
    const QuadraticBezierSpline& spline = *presets[p];
    ASSERT_EQ(spline.count(), counts[p]);
    for (uint32_t i = 0; i + 1 < spline.count(); ++i) {
      const auto& s = spline.segment(i);
      // A piece is a·x² + 2b·x + c for x from 0 to 1, so its end is a + 2b + c, and it must equal
      // the next piece's c.
      EXPECT_EQ(s.a + s.b * 2.0f + s.c, spline.segment(i + 1).c);
      EXPECT_EQ(spline.evaluate(static_cast<float>(i + 1)), spline.segment(i + 1).c);
    }
    const auto& last = spline.segment(spline.count() - 1);
    // At x = count the whole part points past the last piece, so the last one is evaluated at 1.
    EXPECT_EQ(spline.evaluate(static_cast<float>(spline.count())), last.a + last.b * 2.0f + last.c);
    // Past the end is held at the end, however far.
    EXPECT_EQ(spline.evaluate(1e9f), spline.evaluate(static_cast<float>(spline.count())));
  }
}

TEST(QuadraticBezierSplineTest, EvaluationPicksThePieceByTheWholePart) {
  const auto preset1 = QuadraticBezierSpline::createPreset1();
  const auto preset2 = QuadraticBezierSpline::createPreset2();
  struct Case {
    const QuadraticBezierSpline* spline;
    float x;
    Vector expected;
  };
  // The inputs are whole numbers or halves, whose squares are exact in binary, so the results can
  // be compared without a tolerance.
  const Case cases[] = {
      {preset2.get(), 0.0f, {10, 20}},
      {preset2.get(), 1.0f, {10, 160}},
      {preset2.get(), 0.5f, {-500 * 0.25f + 250 + 10, -40 * 0.25f + 90 + 20}},
      {preset1.get(), 0.5f, {71.25f, 53.75f}},    // piece 0 at 0.5
      {preset1.get(), 1.5f, {28.75f, 93.75f}},    // piece 1 at 0.5
      {preset1.get(), 3.0f, {-325 + 240 + 80, 5 + 60 + 90}},  // piece 2 at 1
  };
  for (const Case& c : cases) EXPECT_EQ(c.spline->evaluate(c.x), c.expected) << c.x;
}

}  // namespace
