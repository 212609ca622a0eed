/*
 * Builds open and closed paths from number text, attribute dictionaries or shape sizes, then
 * checks the sampled points against coordinates worked out by hand. Numbers in the text and the
 * attributes are in level units, half the size of path units, and 200 path units make one metre.
 * The init methods return null on unusable input, so a test checks the pointer first and then
 * looks at position, centre offset, samples and triangles.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

#include "qvframework/core/Geometry.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/SmoothPath.h"
#include "tests/qvframework/core/VectorPrinting.h"
#include "tests/support/TestSupport.h"

namespace {

void expectNear(Vector actual, Vector expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
}

class SmoothPathTest : public EngineTest {
 protected:
  // Attributes as the level loader hands them over: strings under string keys.
  static QvDictionary* attributes(std::initializer_list<std::pair<const char*, const char*>> pairs) {
    QvDictionary* dictionary = QvDictionary::create();
    for (const auto& [key, value] : pairs) {
      // The value goes first and the key second, the reverse of their order in the pairs.
      dictionary->setObjectForKey(QvString::createWithStdString(value), QvString::createWithStdString(key));
    }
    return dictionary;
  }

  // The given points sit at the spline's knots.
  static std::vector<Vector> pointsAtKnots(const SmoothPath& path) {
    const AkimaSpline& spline = path.getSpline();
    const std::vector<float> knots = spline.getKnots();
    std::vector<Vector> points;
    // n points give n pieces but n + 1 knots. Stopping at the piece count leaves out the closing
    // knot, which would repeat the last point of an open curve or the first of a closed one.
    for (int32_t i = 0; i < spline.segmentCount(); ++i) points.push_back(spline.getPoint(knots[i]));
    return points;
  }

  // QvRef adds its own reference, so the one that came with new is given back; without that the
  // path would outlive the test.
  template <class Path>
  QvRef<Path> keep(Path* path) {
    QvRef<Path> kept(path);
    qvRelease(path);
    return kept;
  }
};

TEST_F(SmoothPathTest, PathTextIsReadAsDoubledPairsAfterTheOrigin) {
  // The position 5, 5 is kept as given while the path text is doubled: 10,0 becomes (20, 0) and
  // 10,10 becomes (20, 20).
  auto path = keep((new SmoothPath())->initWith(5, 5, U"10,0,10,10"_qs, false, 3, 45));
  ASSERT_TRUE(path);
  EXPECT_EQ(path->getPosition(), (Vector{5, 5}));
  EXPECT_EQ(path->getSmoothFactor(), 3);
  EXPECT_EQ(path->getCentreOffset(), (Vector{0, 0}));
  const std::vector<Vector> expected = {{0, 0}, {20, 0}, {20, 20}};
  const std::vector<Vector> atKnots = pointsAtKnots(*path);
  ASSERT_EQ(atKnots.size(), expected.size());  // the open path ignores the rotation
  for (std::size_t i = 0; i < expected.size(); ++i) expectNear(atKnots[i], expected[i], 1e-4f);
}

TEST_F(SmoothPathTest, NormalizeMovesTheMeanToTheOrigin) {
  // With the origin the corners are (0, 0), (20, 0), (20, 20) and (0, 20); their mean (10, 10) is
  // taken off each one and kept as the centre offset.
  auto path = keep((new SmoothPath())->initWith(0, 0, U"10,0,10,10,0,10"_qs, true, 1, 0));
  ASSERT_TRUE(path);
  EXPECT_EQ(path->getCentreOffset(), (Vector{10, 10}));
  const std::vector<Vector> expected = {{-10, -10}, {10, -10}, {10, 10}, {-10, 10}};
  const std::vector<Vector> atKnots = pointsAtKnots(*path);
  ASSERT_EQ(atKnots.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) expectNear(atKnots[i], expected[i], 1e-4f);
}

TEST_F(SmoothPathTest, OpenSamplingTakes34PointsShortOfTheEnd) {
  // A straight line: every sample lies on it at 0.03 steps.
  auto line = keep((new SmoothPath())->initWith(0, 0, U"50,0"_qs, false, 1, 0));
  ASSERT_TRUE(line);
  const std::vector<Vector> samples = line->getPoints();
  ASSERT_EQ(samples.size(), 34u);
  // The line is 100 long after doubling, so a step of 0.03 moves 3 units; sample 33 stands at 99,
  // and the end at 100 is left out.
  for (std::size_t i = 0; i < samples.size(); ++i) expectNear(samples[i], Vector{3.0f * i, 0}, 1e-3f);
  const std::vector<Vector> inMeters = line->getPointsInMeters();
  // The last sample shows the scale: 99 / 200 = 0.495 metres.
  expectNear(inMeters.back(), Vector{samples.back().x / 200, 0}, 1e-6f);

  auto curve = keep((new SmoothPath())->initWith(0, 0, U"30,10,60,-20,90,40,120,0"_qs, false, 1, 0));
  ASSERT_TRUE(curve);
  // Five points instead of two leave the count as it was: on an open path it follows from the
  // step, not from the points.
  EXPECT_EQ(curve->getPoints().size(), 34u);
}

TEST_F(SmoothPathTest, XmlAttributesAreInLevelUnits) {
  auto path = keep((new SmoothPath())->initWithXml(
      attributes({{"x", "200"}, {"y", "100.5"}, {"path", "10,0,10,10"}, {"normalizeShape", "true"}, {"smoothFactor", "4"}})));
  ASSERT_TRUE(path);
  EXPECT_EQ(path->getPosition(), (Vector{400, 201}));
  // Metres come from the doubled position, not from the attribute: 400 / 200 = 2 and 201 / 200 =
  // 1.005.
  expectNear(path->getPositionInMeters(), Vector{2, 1.005f}, 1e-6f);
  EXPECT_EQ(path->getSmoothFactor(), 4);
  // The mean of (0, 0), (20, 0) and (20, 20).
  expectNear(path->getCentreOffset(), Vector{40.0f / 3, 20.0f / 3}, 1e-5f);
}

TEST_F(SmoothPathTest, MissingOrUnusablePathTextFails) {
  // A failed init returns null in place of the object, so a caller must go on with the returned
  // pointer and not with the one from new.
  EXPECT_EQ((new SmoothPath())->initWith(0, 0, nullptr, false, 1, 0), nullptr);
  EXPECT_EQ((new SmoothPath())->initWith(0, 0, U""_qs, false, 1, 0), nullptr);
  EXPECT_EQ((new SmoothPath())->initWithXml(attributes({{"x", "1"}})), nullptr);
  // A lone number has no partner: only the origin is left, which is no curve.
  EXPECT_EQ((new SmoothPath())->initWith(0, 0, U"7"_qs, false, 1, 0), nullptr);
  // The origin and (20, 0) would do for an open path, but a closed one needs three distinct
  // points.
  EXPECT_EQ((new SmoothCyclePath())->initWith(0, 0, U"10,0"_qs, false, 1, 0), nullptr);
  // Four points at the origin count as one.
  EXPECT_EQ((new SmoothCyclePath())->initWith(0, 0, U"0,0,0,0,0,0"_qs, false, 1, 0), nullptr);
  // An odd last number is dropped.
  auto odd = keep((new SmoothPath())->initWith(0, 0, U"10,0,99"_qs, false, 1, 0));
  ASSERT_TRUE(odd);
  EXPECT_EQ(odd->getSpline().getLength(), 20.0f);
}

TEST_F(SmoothPathTest, RectangleSamplesToItsCentredCorners) {
  // Width 50 and height 20 double to 100 by 40, so the corners lie 50 and 20 from the centre.
  // Without a smoothFactor attribute the factor is 1, which gives one sample per corner.
  auto rectangle = keep((new SmoothCyclePath())->initWithXml(
      attributes({{"shapeType", "rectangle"}, {"x", "10"}, {"y", "20"}, {"width", "50"}, {"height", "20"}})));
  ASSERT_TRUE(rectangle);
  EXPECT_EQ(rectangle->getPosition(), (Vector{20, 40}));
  EXPECT_EQ(rectangle->getSmoothFactor(), 1);
  EXPECT_EQ(rectangle->getCentreOffset(), (Vector{50, 20}));
  const std::vector<Vector> corners = rectangle->getPoints();
  const std::vector<Vector> expected = {{-50, -20}, {50, -20}, {50, 20}, {-50, 20}};
  ASSERT_EQ(corners.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) expectNear(corners[i], expected[i], 1e-3f);

  const std::vector<Vector> triangles = rectangle->getTriangles();
  ASSERT_EQ(triangles.size(), 6u);
  float area = 0;
  // The absolute value keeps the sum independent of which way round a triangle runs.
  for (std::size_t i = 0; i < 6; i += 3) area += std::fabs(polygonArea({triangles[i], triangles[i + 1], triangles[i + 2]}));
  EXPECT_NEAR(area, 100.0f * 40.0f, 0.5f);
  const std::vector<Vector> inMeters = rectangle->getTrianglesInMeters();
  ASSERT_EQ(inMeters.size(), 6u);
  for (std::size_t i = 0; i < 6; ++i) expectNear(inMeters[i], triangles[i] / 200.0f, 1e-6f);
}

TEST_F(SmoothPathTest, CircleSamplesLieOnItsRadius) {
  auto circle = keep((new SmoothCyclePath())->initWithXml(
      attributes({{"shapeType", "circle"}, {"x", "100"}, {"y", "50"}, {"radius", "10"}})));
  ASSERT_TRUE(circle);
  EXPECT_EQ(circle->getPosition(), (Vector{200, 100}));
  const std::vector<Vector> samples = circle->getPoints();
  // The radius doubles to 20. At factor 1 the samples are the 16 points the circle is built from,
  // hence the tight tolerance.
  ASSERT_EQ(samples.size(), 16u);
  for (const Vector& p : samples) EXPECT_NEAR(std::hypot(p.x, p.y), 20.0f, 1e-3f);

  // Finer sampling stays close to the circle between the given points.
  auto fine = keep((new SmoothCyclePath())->initCircle(0, 0, 100, 4));
  ASSERT_TRUE(fine);
  const std::vector<Vector> fineSamples = fine->getPoints();
  // initCircle takes its radius as it is, without doubling; 16 points at factor 4 give 64 samples.
  ASSERT_EQ(fineSamples.size(), 64u);
  for (const Vector& p : fineSamples) EXPECT_NEAR(std::hypot(p.x, p.y), 100.0f, 0.5f);
  // A polygon of n corners falls into n - 2 triangles, so 64 samples give 62 of them, with three
  // points for each.
  EXPECT_EQ(fine->getTriangles().size(), 3u * 62);
}

TEST_F(SmoothPathTest, ClosedPolygonTurnsByItsRotation) {
  auto turned = keep((new SmoothCyclePath())->initWithXml(
      attributes({{"shapeType", "polygon"}, {"polygon", "30,0,30,30,0,30"}, {"smoothFactor", "2"}})));
  ASSERT_TRUE(turned);
  // Three pairs and the origin make four corners, with two samples for each at factor 2.
  EXPECT_EQ(turned->getPoints().size(), 8u);

  auto rotated = keep((new SmoothCyclePath())->initWith(0, 0, U"30,0,30,30,0,30"_qs, false, 1, 90));
  ASSERT_TRUE(rotated);
  // (60, 0) turned a quarter clockwise on screen is (0, 60); the topmost point starts.
  const std::vector<Vector> corners = rotated->getPoints();
  ASSERT_EQ(corners.size(), 4u);
  const std::vector<Vector> expected = {{0, 0}, {0, 60}, {-60, 60}, {-60, 0}};
  // The turned corners (0, 0) and (-60, 0) share the smallest y, so corners are looked up without
  // regard to order. With four samples and four distinct corners, finding each one also rules out
  // extra points.
  for (const Vector& corner : expected) {
    bool found = false;
    for (const Vector& p : corners) found = found || (std::fabs(p.x - corner.x) < 1e-3f && std::fabs(p.y - corner.y) < 1e-3f);
    EXPECT_TRUE(found) << corner.x << ", " << corner.y;
  }
}

TEST_F(SmoothPathTest, ClosedSamplingFollowsTheSmoothFactor) {
  const char* square = "50,0,50,50,0,50";
  struct Case {
    const char* factor;
    std::size_t samples;
  };
  // The count is four points times the factor. Zero and negative factors still make a path, though
  // one without samples; 4 × 2000000000 would overflow 32 bits, and the count is held at 4000.
  const Case cases[] = {{"0", 0}, {"-3", 0}, {"1", 4}, {"5", 20}, {"2000000000", 4000}};
  for (const Case& c : cases) {
    auto path = keep((new SmoothCyclePath())->initWithXml(
        attributes({{"shapeType", "polygon"}, {"polygon", square}, {"smoothFactor", c.factor}})));
    ASSERT_TRUE(path);
    EXPECT_EQ(path->getPoints().size(), c.samples) << c.factor;
  }
}

TEST_F(SmoothPathTest, UnknownShapeTypeFails) {
  // The polygon text and the origin make three usable points, so it is the shape type, unknown
  // here and absent in the next line, that makes init fail.
  EXPECT_EQ((new SmoothCyclePath())->initWithXml(attributes({{"shapeType", "hexagon"}, {"polygon", "1,0,1,1"}})), nullptr);
  EXPECT_EQ((new SmoothCyclePath())->initWithXml(attributes({{"polygon", "1,0,1,1"}})), nullptr);
  EXPECT_EQ((new SmoothCyclePath())->initWithXml(nullptr), nullptr);
  // A zero radius puts the circle's points in one place, which leaves no curve.
  EXPECT_EQ((new SmoothCyclePath())->initWithXml(attributes({{"shapeType", "circle"}, {"radius", "0"}})), nullptr);
}

}  // namespace
