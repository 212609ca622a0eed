/*
 * Computes the vertices and colours of the ribbons without drawing them. Both strip builders
 * gather control points from the trace, let sampleCurve turn them into points with a half-width,
 * and push each sample out to both sides along the normal of its segment. The coloured strip also
 * asks a gradient for one colour per segment. No state is kept between calls, so a strip depends
 * on its arguments alone.
 */
#include "game/effects/TraceRibbon.h"

#include <algorithm>
#include <cmath>

#include "qvframework/gfx/GLPrimitives.h"

namespace TraceRibbon {
namespace {

struct Sample {
  Vector at;
  float halfWidth;
};

// 2n samples of the curve of the control points at t = k / 2n; the half-width grows by
// width / 2n from 1, and the last sample, short of the finger, is thin again.
std::vector<Sample> sampleCurve(const std::vector<Vector>& controls, int32_t n, float width) {
  // n must be at least 1, or the divisions by count break down; both callers return early on an
  // empty trace.
  const int32_t count = 2 * n;
  const float inc = width / static_cast<float>(count);
  std::vector<Sample> samples;
  samples.reserve(static_cast<std::size_t>(count));
  // With n = 3 and width 12 there are six samples at t = 0, 1/6 ... 5/6, and their half-widths are
  // 1, 3, 5, 7, 9 and 1.
  for (int32_t k = 0; k < count; ++k) {
    const float t = std::min(1.0f, static_cast<float>(k) / static_cast<float>(count));
    const float half = k == count - 1 ? 1.0f : 1.0f + static_cast<float>(k) * inc;
    samples.push_back({bezierPoint(controls.data(), static_cast<int32_t>(controls.size()), t), half});
  }
  return samples;
}

// The unit normal (−ny, nx) of p → q; false when the two coincide.
bool normalOf(Vector p, Vector q, Vector& normal) {
  const Vector d = q - p;
  const float length = std::sqrt(d.x * d.x + d.y * d.y);
  // Written as a negated test so that a NaN length is refused too. The normal is then left unset,
  // so callers must check the result before using it.
  if (!(length > 0.0f)) return false;
  // For d = (3, 4) the length is 5 and the normal (-0.8, 0.6).
  normal = {-d.y / length, d.x / length};
  return true;
}

// The target colour comes before the starting one: a = 1 gives to, a = 0 gives from. The factor is
// not limited, so a above 1 runs past the target.
RGBAColor mix(float a, const RGBAColor& to, const RGBAColor& from) {
  return {a * to.r + (1 - a) * from.r, a * to.g + (1 - a) * from.g, a * to.b + (1 - a) * from.b,
          a * to.a + (1 - a) * from.a};
}

RGBAColor rgba(float r, float g, float b, float a) { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }

RGBAColor clamped(const RGBAColor& c) {
  const auto unit = [](float v) { return std::clamp(v, 0.0f, 1.0f); };
  return {unit(c.r), unit(c.g), unit(c.b), unit(c.a)};
}

}  // namespace

// Three points give four controls, six samples and five pairs, so at most 20 vertices. A sample
// between two pairs is emitted twice, once with each pair's normal, and the strip bridges the bend
// between them.
std::vector<Vector> classicStrip(const std::vector<TracePoint>& points, float width) {
  std::vector<Vector> vertices;
  if (points.empty()) return vertices;
  std::vector<Vector> controls{{points.front().startX, points.front().startY}};
  for (const TracePoint& point : points) controls.push_back({point.endX, point.endY});
  const std::vector<Sample> samples = sampleCurve(controls, static_cast<int32_t>(points.size()), width);
  for (std::size_t j = 0; j + 1 < samples.size(); ++j) {
    const Sample& p = samples[j];
    const Sample& q = samples[j + 1];
    Vector normal;
    if (!normalOf(p.at, q.at, normal)) continue;
    vertices.push_back(p.at + normal * p.halfWidth);
    vertices.push_back(p.at - normal * p.halfWidth);
    vertices.push_back(q.at + normal * q.halfWidth);
    vertices.push_back(q.at - normal * q.halfWidth);
  }
  return vertices;
}

ColoredStrip gradientStrip(const std::vector<TracePoint>& points, float width, Gradient gradient) {
  ColoredStrip strip;
  if (points.empty()) return strip;
  std::vector<Vector> controls;
  for (const TracePoint& point : points) controls.push_back({point.startX, point.startY});
  const std::vector<Sample> samples = sampleCurve(controls, static_cast<int32_t>(points.size()), width);
  // At least 1, since a trace that is not empty gives two or more samples. Three points make it 5,
  // so the gradient is asked at 0, 0.2, 0.4, 0.6 and 0.8, never at 1.
  const float last = static_cast<float>(samples.size() - 1);
  for (std::size_t j = 0; j + 1 < samples.size(); ++j) {
    const Sample& q = samples[j + 1];
    Vector normal;
    if (!normalOf(samples[j].at, q.at, normal)) continue;
    const RGBAColor colour = clamped(gradient(static_cast<float>(j) / last));
    strip.vertices.push_back(q.at + normal * q.halfWidth);
    strip.vertices.push_back(q.at - normal * q.halfWidth);
    // Pushed once for each of the two vertices, so that colors[i] always belongs to vertices[i].
    strip.colors.push_back(colour);
    strip.colors.push_back(colour);
  }
  return strip;
}

RGBAColor starGradient(float f) {
  const RGBAColor violet = rgba(255, 77, 253, 255), orange = rgba(255, 164, 75, 255);
  const RGBAColor yellow = rgba(255, 243, 52, 255), white = rgba(255, 255, 255, 255);
  const double at = f;
  if (at < 0.33) return mix(3 * f, orange, violet);
  if (at < 0.66) return mix(3 * (f - 0.33f), yellow, orange);
  return mix(3 * (f - 0.66f), white, yellow);
}

// The oldest end has alpha 0 and fades in: f = 0.25 gives a factor of 0.5 and so half the alpha,
// and from f = 0.5 on the ribbon is opaque.
RGBAColor winterGradient(float f) {
  const RGBAColor clear = rgba(33, 152, 193, 0), ice = rgba(132, 255, 255, 255), white = rgba(255, 255, 255, 255);
  if (f < 0.5f) return mix(2 * f, ice, clear);
  return mix(2 * (f - 0.5f), white, ice);
}

// At f = 0.6 the factor is 1.2, so alpha comes out as 1.2 and needs the clamp in gradientStrip.
// Past 0.7 the factor stays below 0.6 while f is under 1, so pure peach is not reached.
RGBAColor redGradient(float f) {
  const RGBAColor clear = rgba(201, 55, 76, 0), red = rgba(252, 53, 43, 255), peach = rgba(243, 158, 107, 255);
  if (f < 0.7f) return mix(2 * f, red, clear);
  return mix(2 * (f - 0.7f), peach, red);
}

}  // namespace TraceRibbon
