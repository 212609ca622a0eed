/*
 * Turns level attributes into points, fits a spline through them and samples that spline for
 * outlines and triangles. The initialisers share one route: readPoints parses and doubles the
 * numbers, then the spline is built, and a failure in either step ends in fail(). An initialiser
 * must have succeeded before sampling gives a shape. The closed form replaces the spline and the
 * sampling, while the metre and triangle conversions are shared through the virtual getPoints.
 */
#include "qvframework/core/SmoothPath.h"

#include <algorithm>

#include "qvframework/core/Geometry.h"
#include "qvframework/core/QvArray.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvString.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// Far beyond any shape of the game; keeps a corrupt smooth factor from asking for billions of
// samples.
constexpr int32_t kMaxSamplesPerSegment = 1000;

// The attribute's text, or null when it is missing or not a value.
QvString* attribute(const QvDictionary* attributes, const char32_t* key) {
  if (!attributes) return nullptr;
  // dynamic_cast passes null through, so a missing key and an object of another type both end as
  // null.
  auto* value = dynamic_cast<QvValuable*>(attributes->objectForKey(QvString::createWithUtf32(key, -1)));
  return value ? value->stringValue() : nullptr;
}

float floatAttribute(const QvDictionary* attributes, const char32_t* key) {
  const QvString* text = attribute(attributes, key);
  return text ? text->floatValue() : 0.0f;
}

int32_t intAttribute(const QvDictionary* attributes, const char32_t* key) {
  const QvString* text = attribute(attributes, key);
  return text ? text->intValue() : 0;
}

bool boolAttribute(const QvDictionary* attributes, const char32_t* key) {
  const QvString* text = attribute(attributes, key);
  return text && text->boolValue();
}

std::vector<Vector> scaled(std::vector<Vector> points, float divisor) {
  for (Vector& point : points) point = point / divisor;
  return points;
}

}  // namespace

SmoothPath* SmoothPath::initWithXml(const QvDictionary* attributes) {
  const float x = floatAttribute(attributes, U"x") * 2.0f;
  const float y = floatAttribute(attributes, U"y") * 2.0f;
  return initWith(x, y, attribute(attributes, U"path"), boolAttribute(attributes, U"normalizeShape"),
                  intAttribute(attributes, U"smoothFactor"), 0.0f);
}

bool SmoothPath::readPoints(float x, float y, const QvString* path, bool normalize, int32_t factor,
                            std::vector<Vector>& points) {
  position = Vector{x, y};
  smoothFactor = factor;
  if (!path || path->length() == 0) return false;

  // The origin is an implicit first point: "5,0,5,5" becomes (0, 0), (10, 0), (10, 10).
  points.assign(1, Vector{});
  // Numbers pair up as x, y; an odd last number has no partner and is dropped.
  const QvArray<QvString>* numbers = path->componentsSeparatedByString(U","_qs);
  for (int32_t i = 0; i + 1 < numbers->count(); i += 2) {
    points.push_back(Vector{2.0f * numbers->objectAtIndex(i)->floatValue(),
                            2.0f * numbers->objectAtIndex(i + 1)->floatValue()});
  }

  // The mean counts the implicit origin too, so the list has at least one point and the division
  // is never by zero.
  if (normalize) {
    Vector sum;
    for (const Vector& point : points) sum = sum + point;
    const float inverse = 1.0f / static_cast<float>(points.size());
    centreOffset = sum * inverse;
    for (Vector& point : points) point = point - centreOffset;
  }
  // True even when the text holds no full pair, as in "7". The list is then just the origin, which
  // the spline's build rejects.
  return true;
}

// Gives up the object's reference, so a caller must go on with the returned null and not the old
// pointer. The nullptr_t result converts to the return type of both classes' initialisers.
std::nullptr_t SmoothPath::fail() {
  release();
  return nullptr;
}

SmoothPath* SmoothPath::initWith(float x, float y, const QvString* path, bool normalize, int32_t factor,
                                 float /*rotationDegrees*/) {
  std::vector<Vector> points;
  // One pair is enough here, since the origin is the second point. "0,0" fails, because a repeat
  // of the origin leaves one distinct point.
  if (!readPoints(x, y, path, normalize, factor, points) || !spline.build(points)) return fail();
  return this;
}

Vector SmoothPath::getPositionInMeters() const { return position / kPixelsPerMeter; }

// The smooth factor plays no part here: the step in t is fixed, whatever the length or number of
// points.
std::vector<Vector> SmoothPath::getPoints() const {
  std::vector<Vector> points;
  // 34 samples, t = 0 … 0.99: the end point itself is not sampled.
  for (float t = 0.0f; t <= 1.0f; t = static_cast<float>(static_cast<double>(t) + 0.03)) {
    points.push_back(spline.getPoint(t));
  }
  return points;
}

std::vector<Vector> SmoothPath::getPointsInMeters() const { return scaled(getPoints(), kPixelsPerMeter); }

std::vector<Vector> SmoothPath::getTriangles() const {
  std::vector<Vector> triangles;
  // getPoints is virtual, so a closed path is triangulated from its own samples.
  triangulatePolygon(getPoints(), triangles);
  return triangles;
}

std::vector<Vector> SmoothPath::getTrianglesInMeters() const { return scaled(getTriangles(), kPixelsPerMeter); }

SmoothCyclePath* SmoothCyclePath::initWithXml(const QvDictionary* attributes) {
  const float x = floatAttribute(attributes, U"x") * 2.0f;
  const float y = floatAttribute(attributes, U"y") * 2.0f;
  const QvString* type = attribute(attributes, U"shapeType");
  if (QvString::equal(type, U"polygon"_qs)) {
    return initWith(x, y, attribute(attributes, U"polygon"), boolAttribute(attributes, U"normalizeShape"),
                    intAttribute(attributes, U"smoothFactor"), 0.0f);
  }
  if (QvString::equal(type, U"rectangle"_qs)) {
    const int32_t w = intAttribute(attributes, U"width");
    const int32_t h = intAttribute(attributes, U"height");
    // The corners after the implicit (0, 0).
    const QvString* corners = QvString::stringWithFormat(U"%d,0,%d,%d,0,%d"_qs, w, w, h, h);
    // With a factor of 1 the samples are the corners themselves, so the outline keeps straight
    // edges. Width 100 and height 50 give corners from (0, 0) to (200, 100), centred to run from
    // (-100, -50) to (100, 50).
    return initWith(x, y, corners, true, 1, 0.0f);
  }
  if (QvString::equal(type, U"circle"_qs)) {
    return initCircle(x, y, static_cast<float>(2 * intAttribute(attributes, U"radius")), 1);
  }
  return fail();
}

SmoothCyclePath* SmoothCyclePath::initWith(float x, float y, const QvString* path, bool normalize, int32_t factor,
                                           float rotationDegrees) {
  std::vector<Vector> points;
  if (!readPoints(x, y, path, normalize, factor, points)) return fail();
  // Comes after normalisation, so a normalised shape turns about its mean and another about its
  // first point. The centre offset itself is not turned.
  if (rotationDegrees != 0.0f) {
    const float angle = static_cast<float>(rotationDegrees * kPi / 180.0);
    for (Vector& point : points) point = rotateVector(point, angle);
  }
  if (!closedSpline.build(points)) return fail();
  return this;
}

SmoothCyclePath* SmoothCyclePath::initCircle(float x, float y, float radius, int32_t factor) {
  position = Vector{x, y};
  smoothFactor = factor;
  std::vector<Vector> points;
  for (int k = 0; k < 16; ++k) {
    // Steps of a sixteenth of a turn, 22.5 degrees, so k = 4 is at 90 degrees. A radius of 0 puts
    // all points in one place and the build fails.
    points.push_back(rotateVector(Vector{radius, 0.0f}, static_cast<float>(k) * 6.2831855f * 0.0625f));
  }
  if (!closedSpline.build(points)) return fail();
  return this;
}

std::vector<Vector> SmoothCyclePath::getPoints() const {
  std::vector<Vector> points;
  // Also keeps the division by samples below from meeting zero.
  if (smoothFactor <= 0) return points;
  const int32_t samples = std::min(smoothFactor, kMaxSamplesPerSegment);
  const std::vector<float> knots = closedSpline.getKnots();
  for (int32_t i = 0; i < closedSpline.segmentCount(); ++i) {
    // The knots end with an extra 1, so knots[i + 1] exists for the last segment too. Knots 0 and
    // 0.25 with 5 samples give t = 0, 0.05, 0.1, 0.15 and 0.2.
    const float step = (knots[i + 1] - knots[i]) / static_cast<float>(samples);
    float t = knots[i];
    // Stops one step short of the segment's end, which is the next segment's first sample. The
    // last segment likewise doesn't repeat the outline's first point.
    for (int32_t j = 0; j < samples; ++j) {
      points.push_back(closedSpline.getPoint(t));
      t += step;
    }
  }
  return points;
}
