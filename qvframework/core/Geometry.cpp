/*
 * Computes on plain values and keeps no state of its own; rotation goes through the shared trig
 * tables. The wrapping functions first shorten huge inputs with one remainder and then step by
 * single periods. Triangulation builds on the other polygon helpers: the sign of the area fixes
 * the walking direction, and each corner is then tested as an ear with cross products that rely on
 * that direction.
 */
#include "qvframework/core/Geometry.h"

#include <cmath>

#include "qvframework/core/FastTrig.h"

Vector rotateVector(Vector v, double angleRadians) {
  const float angle = static_cast<float>(angleRadians);
  const float s = fastSin(angle);
  const float c = fastCos(angle);
  return Vector{v.x * c - v.y * s, v.x * s + v.y * c};
}

Vector lerpVector(Vector a, Vector b, float t) { return Vector{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

// With bounds {10, 10, 100, 50} and r {0, 20, 30, 60}, the shifted rectangle starts at (-10, 10);
// cutting the left edge gives x 0 and width 20, and the bottom edge cuts the height from 60 to 40,
// so the result is {0, 10, 20, 40}.
Rectangle clipRect(Rectangle bounds, Rectangle r) {
  Rectangle result{r.x - bounds.x, r.y - bounds.y, r.width, r.height};
  if (result.x < 0.0f) {
    result.width += result.x;
    result.x = 0.0f;
  }
  if (bounds.width < result.x + result.width) result.width = bounds.width - result.x;
  if (result.y < 0.0f) {
    result.height += result.y;
    result.y = 0.0f;
  }
  if (bounds.height < result.y + result.height) result.height = bounds.height - result.y;
  return result;
}

namespace {

// Wrapping is defined as repeated steps of one period. Far from zero the steps would crawl,
// or stop changing the value once the period falls below the float spacing, so the remainder
// is taken at once. It lands where exact steps would: in (0, period] for positive input and in
// (−period, 0] for negative input.
float reduceByPeriods(float value, float period) {
  // Values within 64 periods are left to the callers' loops.
  if (std::fabs(value) <= 64.0f * period) return value;
  const float remainder = std::fmod(value, period);
  // A positive multiple must end on the period itself, because the callers' loops stop there:
  // 36000 degrees gives 360, while -36000 gives 0.
  if (remainder == 0.0f) return value > 0.0f ? period : 0.0f;
  return remainder;
}

}  // namespace

float normalizeAngleDegrees(float degrees) {
  // An infinite value would never get smaller in the loop below, which would then not end.
  if (!std::isfinite(degrees)) return 0.0f;
  float x = reduceByPeriods(degrees, 360.0f);
  while (std::fabs(x) > 360.0f) x += x > 0.0f ? -360.0f : 360.0f;
  // The loop leaves a value in [-360, 360], so one turn is enough: -725 becomes -5 and then 355.
  if (x < 0.0f) x += 360.0f;
  return x;
}

float wrapUnit(float value) {
  if (!std::isfinite(value)) return 0.0f;
  float x = reduceByPeriods(value, 1.0f);
  while (x < 0.0f) x += 1.0f;
  while (x > 1.0f) x -= 1.0f;
  return x;
}

float clampUnit(float value) {
  if (value < 0.0f) return 0.0f;
  if (value > 1.0f) return 1.0f;
  return value;
}

// Each segment is taken as its midpoint plus s times half its direction, s in [-1, 1]; m is twice
// the distance between the midpoints. Then s is alongFirst / denominator on the first segment and
// alongSecond / denominator on the second. Comparing magnitudes avoids the division, so parallel
// segments need no special case. For (0,0)-(4,0) and (3,-1)-(3,1) the values are -4, 0 and -8: s
// is 0.5 and 0, and they meet.
bool segmentsIntersect(Vector p1, Vector p2, Vector p3, Vector p4) {
  const Vector d1 = p2 - p1;
  const Vector d2 = p4 - p3;
  const Vector m = (p3 + p4) - (p1 + p2);
  const float denominator = d1.y * d2.x - d1.x * d2.y;
  const float alongFirst = d2.x * m.y - d2.y * m.x;
  const float alongSecond = d1.x * m.y - d1.y * m.x;
  if (std::fabs(alongFirst) > std::fabs(denominator)) return false;
  return std::fabs(alongSecond) <= std::fabs(denominator);
}

float polygonArea(const Polygon& polygon) {
  const std::size_t n = polygon.size();
  float sum = 0.0f;
  for (std::size_t i = 0; i < n; ++i) {
    // The first point pairs with the last, which closes the outline.
    const Vector& previous = polygon[i == 0 ? n - 1 : i - 1];
    const Vector& current = polygon[i];
    sum += previous.x * current.y - current.x * previous.y;
  }
  return sum * 0.5f;
}

bool insideTriangle(float ax, float ay, float bx, float by, float cx, float cy, float px, float py) {
  const float crossA = (cx - bx) * (py - by) - (cy - by) * (px - bx);
  const float crossB = (ax - cx) * (py - cy) - (ay - cy) * (px - cx);
  const float crossC = (bx - ax) * (py - ay) - (by - ay) * (px - ax);
  // Each product tells on which side of one edge the point lies, 0 being on its line. With the
  // corners in negative orientation an interior point would fail.
  return crossA >= 0.0f && crossB >= 0.0f && crossC >= 0.0f;
}

bool snipEar(const Polygon& polygon, int32_t u, int32_t v, int32_t w, int32_t n, const int32_t* indices) {
  const Vector a = polygon[indices[u]];
  const Vector b = polygon[indices[v]];
  const Vector c = polygon[indices[w]];
  // Reflex or degenerate corner.
  if ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x) < 1e-10f) return false;
  for (int32_t p = 0; p < n; ++p) {
    // Corners are skipped by position, not by coordinates, so another point lying exactly on a
    // corner still blocks the ear.
    if (p == u || p == v || p == w) continue;
    const Vector point = polygon[indices[p]];
    if (insideTriangle(a.x, a.y, b.x, b.y, c.x, c.y, point.x, point.y)) return false;
  }
  return true;
}

bool triangulatePolygon(const Polygon& polygon, std::vector<Vector>& out) {
  const int32_t n = static_cast<int32_t>(polygon.size());
  if (n < 3) return false;

  // Walk the outline in positive orientation whichever way it was given.
  std::vector<int32_t> indices(n);
  const bool positive = polygonArea(polygon) > 0.0f;
  for (int32_t k = 0; k < n; ++k) indices[k] = positive ? k : n - 1 - k;

  int32_t nv = n;
  // Each full lap without finding an ear means the outline crosses itself.
  int32_t budget = 2 * nv;
  // Starting at the last position makes u the last point and v the first. A square in positive
  // orientation gives the triangles (3, 0, 1) and (1, 2, 3).
  int32_t v = nv - 1;
  while (nv > 2) {
    if (budget <= 0) return false;
    --budget;

    int32_t u = v;
    if (u >= nv) u = 0;
    v = u + 1;
    if (v >= nv) v = 0;
    int32_t w = v + 1;
    if (w >= nv) w = 0;

    if (snipEar(polygon, u, v, w, nv, indices.data())) {
      out.push_back(polygon[indices[u]]);
      out.push_back(polygon[indices[v]]);
      out.push_back(polygon[indices[w]]);
      // The erase moves w into position v, so the next round takes w as its u; the wrap checks at
      // the top cover a v that was the last position.
      indices.erase(indices.begin() + v);
      --nv;
      // Every cut can turn other corners into ears, so the remaining outline gets two fresh laps.
      budget = 2 * nv;
    }
  }
  return true;
}
