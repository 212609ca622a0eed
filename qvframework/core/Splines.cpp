#include "qvframework/core/Splines.h"

#include <algorithm>
#include <cmath>

#include "qvframework/core/Geometry.h"

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kTwoPi = 6.28318530717958647692f;

float chordLength(Vector a, Vector b) {
  const float dx = b.x - a.x;
  const float dy = b.y - a.y;
  return std::sqrt(dx * dx + dy * dy);
}

// The points without those that repeat their predecessor; a closed outline also loses the
// points at its end that repeat the first one.
std::vector<Vector> withoutRepeats(const std::vector<Vector>& points, bool closed) {
  std::vector<Vector> kept;
  kept.reserve(points.size());
  for (const Vector& point : points) {
    if (kept.empty() || chordLength(kept.back(), point) != 0.0f) kept.push_back(point);
  }
  while (closed && kept.size() > 1 && chordLength(kept.back(), kept.front()) == 0.0f) kept.pop_back();
  return kept;
}

// u[0] = 0, then the running sum of the chord lengths. False when the sum does not strictly
// increase (a chord too short to register at that length) or is not finite.
bool chordParameters(const std::vector<Vector>& points, std::vector<float>& u) {
  u.assign(points.size(), 0.0f);
  for (std::size_t k = 1; k < points.size(); ++k) {
    u[k] = u[k - 1] + chordLength(points[k - 1], points[k]);
    if (!(u[k] > u[k - 1])) return false;
  }
  return std::isfinite(u.back());
}

// Slope k at the first point and curvature c of the parabola through points j, j + 1, j + 2,
// measured from point j (h1, h2: parameter distances to the other two points).
struct Parabola {
  double k = 0.0;
  double c = 0.0;
  double h1 = 0.0;
  double h2 = 0.0;
};

Parabola parabolaThrough(const std::vector<float>& u, const std::vector<float>& v, std::size_t j) {
  Parabola p;
  p.h1 = static_cast<double>(u[j + 1]) - u[j];
  p.h2 = static_cast<double>(u[j + 2]) - u[j];
  const double e1 = static_cast<double>(v[j + 1]) - v[j];
  const double e2 = static_cast<double>(v[j + 2]) - v[j];
  p.c = (e2 - e1 * p.h2 / p.h1) / (p.h2 * p.h2 - p.h1 * p.h2);
  p.k = (e1 - p.h1 * p.h1 * p.c) / p.h1;
  return p;
}

// Akima interpolation of the values v at the strictly increasing parameters u (m >= 5 of each):
// one segment per point, the last one running on past the last point.
AkimaSpline::Segments interpolateAxis(std::vector<float> u, const std::vector<float>& v) {
  const std::size_t m = v.size();
  u.push_back(u[m - 1] + 1.0f);

  std::vector<float> q(m, 0.0f);
  for (std::size_t i = 0; i + 1 < m; ++i) q[i] = (v[i + 1] - v[i]) / (u[i + 1] - u[i]);
  std::vector<float> w(m, 0.0f);
  for (std::size_t i = 1; i + 1 < m; ++i) w[i] = std::fabs(q[i] - q[i - 1]);

  std::vector<double> s(m + 1, 0.0);
  for (std::size_t i = 2; i + 2 < m; ++i) {
    const double a = w[i - 1];
    const double b = w[i + 1];
    if (a + b == 0.0) {
      const double after = static_cast<double>(u[i + 1]) - u[i];
      const double before = static_cast<double>(u[i]) - u[i - 1];
      s[i] = (after * q[i - 1] + before * q[i]) / (static_cast<double>(u[i + 1]) - u[i - 1]);
    } else {
      s[i] = (b * q[i - 1] + a * q[i]) / (a + b);
    }
  }
  const Parabola head = parabolaThrough(u, v, 0);
  s[0] = head.k;
  s[1] = head.k + 2.0 * head.c * head.h1;
  const Parabola tail = parabolaThrough(u, v, m - 3);
  s[m - 2] = tail.k + 2.0 * tail.c * tail.h1;
  s[m - 1] = tail.k + 2.0 * tail.c * tail.h2;

  AkimaSpline::Segments segments(m);
  for (std::size_t i = 0; i < m; ++i) {
    const float h = u[i + 1] - u[i];
    const float hSquared = h * h;
    AkimaSpline::Segment& segment = segments[i];
    segment.a = v[i];
    segment.b = s[i];
    segment.c = (3.0 * q[i] - 2.0 * s[i] - s[i + 1]) / h;
    segment.d = (s[i] + s[i + 1] - 2.0 * q[i]) / hSquared;
    segment.start = u[i];
  }
  return segments;
}

}  // namespace

void AkimaSpline::clear() {
  xSegments_.clear();
  ySegments_.clear();
  scale_ = 0.0f;
}

bool AkimaSpline::interpolate(const std::vector<Vector>& working, std::size_t first, std::size_t count,
                              std::size_t end) {
  std::vector<float> u;
  if (!chordParameters(working, u)) return false;
  std::vector<float> xs(working.size());
  std::vector<float> ys(working.size());
  for (std::size_t i = 0; i < working.size(); ++i) {
    xs[i] = working[i].x;
    ys[i] = working[i].y;
  }
  const Segments allX = interpolateAxis(u, xs);
  const Segments allY = interpolateAxis(u, ys);

  const float origin = u[first];
  scale_ = u[end] - origin;
  xSegments_.assign(allX.begin() + static_cast<std::ptrdiff_t>(first),
                    allX.begin() + static_cast<std::ptrdiff_t>(first + count));
  ySegments_.assign(allY.begin() + static_cast<std::ptrdiff_t>(first),
                    allY.begin() + static_cast<std::ptrdiff_t>(first + count));
  // The shift is taken in float, like the length, so that the segment starting at the last
  // point of an open curve starts exactly at the length and t = 1 lands on that point.
  for (Segments* segments : {&xSegments_, &ySegments_}) {
    for (Segment& segment : *segments) segment.start = static_cast<float>(segment.start) - origin;
  }
  return true;
}

bool AkimaSpline::build(const std::vector<Vector>& points) {
  clear();
  const std::vector<Vector> p = withoutRepeats(points, false);
  const std::size_t n = p.size();
  if (n < 2) return false;

  // Short lists are extended past their ends so that the working list has five points.
  const Vector last = p[n - 1];
  const Vector lastStep = last - p[n - 2];
  const bool withPre = n <= 3;
  std::vector<Vector> working;
  if (withPre) working.push_back(p[0] + (p[0] - p[1]));
  working.insert(working.end(), p.begin(), p.end());
  if (n <= 4) working.push_back(last + lastStep);
  if (n == 2) working.push_back(last + lastStep * 2.0f);

  // n segments: one joining each pair of given points and one more from the last point on.
  const std::size_t first = withPre ? 1 : 0;
  if (interpolate(working, first, n, first + n - 1)) return true;
  clear();
  return false;
}

bool CycleAkimaSpline::build(const std::vector<Vector>& points) {
  clear();
  std::vector<Vector> p = withoutRepeats(points, true);
  const std::size_t n = p.size();
  if (n < 3) return false;

  // Orientation from the corner at the first topmost point.
  std::size_t top = 0;
  for (std::size_t i = 1; i < n; ++i) {
    if (p[i].y < p[top].y) top = i;
  }
  const Vector corner = p[top];
  const Vector before = p[(top + n - 1) % n];
  const Vector after = p[(top + 1) % n];
  float turn = (corner.x - before.x) * (after.y - corner.y) - (corner.y - before.y) * (after.x - corner.x);
  if (std::fabs(turn) < 0.001f) turn = after.x - corner.x;
  if (turn <= 0.0f) std::reverse(p.begin() + 1, p.end());

  // Three points of overlap on each side, so that every kept segment sees Akima's inner rule.
  std::vector<Vector> working(p.end() - 3, p.end());
  working.insert(working.end(), p.begin(), p.end());
  working.insert(working.end(), p.begin(), p.begin() + 3);

  if (interpolate(working, 3, n, n + 3)) return true;
  clear();
  return false;
}

double AkimaSpline::evaluate(const Segments& segments, float t, bool slope) const {
  if (segments.empty()) return 0.0;
  const float x = t * scale_;
  std::size_t next = 1;
  while (next < segments.size() && segments[next].start < x) ++next;
  const Segment& segment = segments[next - 1];
  const double dx = static_cast<float>(x - segment.start);
  if (slope) return segment.b + 2.0 * segment.c * dx + 3.0 * segment.d * dx * dx;
  return segment.a + segment.b * dx + segment.c * dx * dx + segment.d * dx * dx * dx;
}

double AkimaSpline::value(const Segments& segments, float t) const { return evaluate(segments, t, false); }

double AkimaSpline::derivative(const Segments& segments, float t) const { return evaluate(segments, t, true); }

double CycleAkimaSpline::value(const Segments& segments, float t) const {
  return evaluate(segments, wrapUnit(t), false);
}

double CycleAkimaSpline::derivative(const Segments& segments, float t) const {
  return evaluate(segments, wrapUnit(t), true);
}

Vector AkimaSpline::getPoint(float t) const {
  return Vector{static_cast<float>(value(xSegments_, t)), static_cast<float>(value(ySegments_, t))};
}

Vector AkimaSpline::getTangent(float t) const {
  return Vector{static_cast<float>(derivative(xSegments_, t)), static_cast<float>(derivative(ySegments_, t))};
}

float AkimaSpline::getAngle(float t) const {
  const Vector tangent = getTangent(t);
  return std::atan2(tangent.y, tangent.x);
}

float AkimaSpline::getTurnAngle(float t, float d) const {
  float turn = getAngle(t + d) - getAngle(t - d);
  if (turn > kPi) {
    turn -= kTwoPi;
  } else if (turn < -kPi) {
    turn += kTwoPi;
  }
  return turn;
}

std::vector<float> AkimaSpline::getKnots() const {
  std::vector<float> knots;
  knots.reserve(xSegments_.size() + 1);
  for (const Segment& segment : xSegments_) knots.push_back(static_cast<float>(segment.start / scale_));
  knots.push_back(1.0f);
  return knots;
}

Vector QuadraticBezierSpline::evaluate(float x) const {
  if (segments_.empty()) return Vector{};
  const float end = static_cast<float>(segments_.size());
  if (x > end) x = end;
  std::size_t index = 0;
  while (x > 1.0f && index + 1 < segments_.size()) {
    x -= 1.0f;
    ++index;
  }
  const Segment& s = segments_[index];
  return Vector{s.a.x * (x * x) + 2.0f * s.b.x * x + s.c.x, s.a.y * (x * x) + 2.0f * s.b.y * x + s.c.y};
}

namespace {

std::unique_ptr<QuadraticBezierSpline> presetOf(std::initializer_list<QuadraticBezierSpline::Segment> pieces) {
  auto spline = std::make_unique<QuadraticBezierSpline>(static_cast<uint32_t>(pieces.size()));
  uint32_t i = 0;
  for (const auto& piece : pieces) spline->segment(i++) = piece;
  return spline;
}

}  // namespace

std::unique_ptr<QuadraticBezierSpline> QuadraticBezierSpline::createPreset1() {
  return presetOf({{{-95, -5}, {65, 25}, {30, 30}},
                   {{175, -45}, {-80, 30}, {65, 75}},
                   {{-325, 5}, {120, 30}, {80, 90}}});
}

std::unique_ptr<QuadraticBezierSpline> QuadraticBezierSpline::createPreset2() {
  return presetOf({{{-500, -40}, {250, 90}, {10, 20}}});
}

std::unique_ptr<QuadraticBezierSpline> QuadraticBezierSpline::createPreset3() {
  return presetOf({{{260, -105}, {-160, 90}, {140, 15}},
                   {{-325, 5}, {120, 30}, {80, 90}}});
}

std::unique_ptr<QuadraticBezierSpline> QuadraticBezierSpline::createPreset4() {
  return presetOf({{{95, 0}, {-65, -25}, {90, 155}},
                   {{-185, 25}, {90, -30}, {55, 105}},
                   {{360, -25}, {-130, -10}, {50, 70}}});
}
