#include "game/level/objects/Bungee.h"

#include <algorithm>
#include <cmath>

#include "game/level/objects/Rope.h"
#include "qvframework/core/Geometry.h"
#include "qvframework/gfx/GLPrimitives.h"
#include "qvframework/visual/BatchDrawing.h"

namespace {

constexpr float kFloatEpsilon = 1.1920929e-7f;
constexpr float kCutTimeUnit = 0.15f;
constexpr float kCrossScale = 1.41f;
constexpr float kPi = 3.14159265358979f;

// How far (in pixels) a link's inner samples may lie off the straight line across the link for
// its bands to be drawn as one: below what a pixel shows.
constexpr float kFlatness = 0.25f;
// Bands of one strand colour: the regular samples that start a new strand come every this many.
constexpr int32_t kBandsPerStrand = 3;

const RGBAColor kStrandDark{78.0f / 255.0f, 53.0f / 255.0f, 32.0f / 255.0f, 1.0f};
const RGBAColor kStrandLight{142.0f / 255.0f, 95.0f / 255.0f, 57.0f / 255.0f, 1.0f};

RGBAColor lerpColor(const RGBAColor& a, const RGBAColor& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// The glow at a position along a piece: stops interpolated linearly, the end stops held beyond.
RGBAColor glowAt(const std::vector<std::pair<float, RGBAColor>>& stops, float position) {
  if (stops.empty()) return {0, 0, 0, 1};
  if (position <= stops.front().first) return stops.front().second;
  for (size_t i = 1; i < stops.size(); ++i) {
    if (position <= stops[i].first) {
      const float span = stops[i].first - stops[i - 1].first;
      const float t = span > 0.0f ? (position - stops[i - 1].first) / span : 1.0f;
      return lerpColor(stops[i - 1].second, stops[i].second, t);
    }
  }
  return stops.back().second;
}

// The distance from p to the segment from a to b.
float distanceToSegment(Vector p, Vector a, Vector b) {
  const Vector d = b - a, v = p - a;
  const float lengthSquared = d.x * d.x + d.y * d.y;
  const float t = lengthSquared > 0.0f ? std::clamp((v.x * d.x + v.y * d.y) / lengthSquared, 0.0f, 1.0f) : 0.0f;
  const Vector off = v - d * t;
  return std::hypot(off.x, off.y);
}

}  // namespace

Bungee* Bungee::create() { return qvAutorelease(new Bungee()); }

Bungee* Bungee::initWithRope(Rope* owner) {
  if (!BaseElement::init()) return nullptr;
  rope = owner;
  fading = false;
  cutTime = 0.0f;
  return this;
}

void Bungee::dealloc() {
  if (batched) RopeBatchDrawer::instance().removeRope(&batchEntry);
  batched = false;
  BaseElement::dealloc();
}

void Bungee::addToBatchDrawer() {
  RopeBatchDrawer::instance().addRope(&batchEntry);
  batched = true;
}

void Bungee::update(float dt) {
  BaseElement::update(dt);
  if (!rope) return;
  if (!fading) {
    if (rope->getPieceCount() < 2) return;
    fading = true;
    fadeTimer = kFadeSeconds;
    cutTime = 0.0f;
  }
  cutTime += dt / kCutTimeUnit;
  fadeTimer = std::max(0.0f, fadeTimer - dt);
  if (fadeTimer <= 0.0f) {
    Rope* gone = rope;
    rope = nullptr;
    gone->remove();
  }
}

float Bungee::halfWidth() const {
  if (fading || !rope || rope->getLength() <= 0.0f) return kHalfWidth;
  const float u = std::clamp(rope->getCurrentLength() / rope->getLength(), 1.0f, 10.0f);
  return kHalfWidth * (1.0f - 0.4f * std::log(u));
}

void Bungee::draw() {
  build();
  BatchDrawing::drawColoredTriangles(vertices, colors, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void Bungee::build() {
  vertices.clear();
  colors.clear();
  if (!rope) return;
  const bool cut = rope->getPieceCount() > 1;
  if (!rope->isStrained()) {
    if (!cut) {
      rope->getPiecePoints(0, piecePoints);
      buildPiece(piecePoints, 3, Glow::kNone);
    } else {
      if (!hidePiece1) {
        rope->getPiecePoints(0, piecePoints);
        buildPiece(piecePoints, 3, Glow::kBody1Side);
      }
      if (!hidePiece2) {
        rope->getPiecePoints(1, piecePoints);
        buildPiece(piecePoints, 3, Glow::kBody2Side);
      }
    }
  } else if (!cut) {
    // A straining rope is drawn dead straight between its ends.
    const int32_t last = rope->getBodyCount() - 1;
    piecePoints.assign({rope->getAnchor(0), rope->getAnchor(last)});
    buildPiece(piecePoints, 3 * last, Glow::kNone);
  }
  // Cut while straining: nothing shows during the fade.
}

std::vector<Bungee::Stop> Bungee::glowStops(Glow glow, float a) const {
  const float l = 0.5f * std::log(1.0f + 5.0f * cutTime);
  const RGBAColor black{0, 0, 0, a}, white{1, 1, 1, a}, orange{0.99f, 0.76f, 0.12f, a}, gone{0, 0, 0, -1};
  if (glow == Glow::kBody1Side) {
    // The cut is at the piece's end: the front runs back towards body1.
    return {{0.0f, black}, {0.99f - l, black}, {1.0f - l, white}, {1.2f - l, orange}, {1.4f - l, black},
            {2.2f - l, gone}};
  }
  return {{0.0f, gone}, {l - 1.2f, gone}, {l - 0.4f, black}, {l - 0.2f, orange}, {l, white}, {l + 0.01f, black},
          {1.0f, black}};
}

void Bungee::buildPiece(const std::vector<Vector>& points, int32_t k, Glow glow) {
  const int32_t n = static_cast<int32_t>(points.size());
  if (n < 2 || k < 1) return;
  const float a = fading ? fadeTimer * 0.5f : 1.0f;
  std::vector<std::pair<float, RGBAColor>> stops;
  if (glow != Glow::kNone) {
    for (const Stop& stop : glowStops(glow, a)) stops.emplace_back(stop.position, stop.color);
    // Stops of the body2-side piece can come out of order while the front is young.
    std::stable_sort(stops.begin(), stops.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  }

  samples.clear();
  const int32_t regularCount = k * (n - 1);
  for (int32_t j = 0; j <= regularCount; ++j) samples.push_back({static_cast<float>(j) / regularCount, true});
  if (!stops.empty()) {
    for (const auto& stop : stops) {
      if (stop.first >= 0.0f && stop.first <= 1.0f) samples.push_back({stop.first, false});
    }
    std::stable_sort(samples.begin(), samples.end(), [](const Sample& x, const Sample& y) { return x.t < y.t; });
  }
  // Every sample's point once: each joins two bands.
  sampleTimes.clear();
  for (const Sample& sample : samples) sampleTimes.push_back(sample.t);
  samplePoints.resize(samples.size());
  bezierPoints(points.data(), n, sampleTimes.data(), static_cast<int32_t>(sampleTimes.size()), samplePoints.data());
  // The glow's colours are not linear along a band: only an unlit piece merges its flat strands.
  if (glow == Glow::kNone) mergeFlatStrands();

  const RGBAColor tint = RenderStateStack::getColor();
  const float baseAlpha = color.a * tint.a;
  float w = kHalfWidth;
  float stretchBoost = 0.0f;
  if (!fading) {
    w = halfWidth();
    stretchBoost = std::log(std::clamp(rope->getCurrentLength() / rope->getLength(), 1.0f, 10.0f));
  }
  const float flash = glow != Glow::kNone && cutTime <= 1.0f ? std::sin(cutTime * kPi) : 0.0f;
  auto colorAt = [&](const RGBAColor& strand, float position) {
    RGBAColor c{strand.r + stretchBoost, strand.g, strand.b, baseAlpha + stretchBoost};
    if (glow != Glow::kNone) {
      const RGBAColor g = glowAt(stops, position);
      // The glow lights the strands; its alpha is the piece's: the fade, and none behind the front.
      c = {c.r + g.r, c.g + g.g, c.b + g.b, baseAlpha * std::max(0.0f, g.a)};
    }
    return RGBAColor{c.r + flash, c.g + flash, c.b + flash, c.a + flash};
  };

  int32_t regularSeen = 0;
  bool first = true;
  for (size_t i = 0; i + 1 < samples.size(); ++i) {
    if (samples[i].regular) ++regularSeen;
    if (samples[i].merged) continue;
    size_t end = i + 1;
    while (samples[end].merged) ++end;
    const float p = samples[i].t, q = samples[end].t;
    if (std::fabs(q - p) <= kFloatEpsilon) continue;
    const RGBAColor& strand = ((regularSeen - 1) / kBandsPerStrand) % 2 == 0 ? kStrandDark : kStrandLight;
    emitBand(samplePoints[i], samplePoints[end], colorAt(strand, p), colorAt(strand, q), w, first);
    first = false;
  }
}

void Bungee::mergeFlatStrands() {
  // Only regular samples here: one strand runs from sample s to s + kBandsPerStrand.
  const size_t last = samples.size() - 1;
  for (size_t start = 0; start < last; start += kBandsPerStrand) {
    const size_t end = std::min(last, start + kBandsPerStrand);
    bool flat = true;
    for (size_t i = start + 1; i < end && flat; ++i) {
      flat = distanceToSegment(samplePoints[i], samplePoints[start], samplePoints[end]) < kFlatness;
    }
    for (size_t i = start + 1; i < end; ++i) samples[i].merged = flat;
  }
}

void Bungee::emitBand(Vector from, Vector to, RGBAColor c1, RGBAColor c2, float w, bool first) {
  const Vector d = to - from;
  const float length = std::hypot(d.x, d.y);
  if (length <= 0.0f) return;
  const Vector normal{-d.y / length, d.x / length};
  const Vector e = rotateVector(normal, kPi / 4.0f) * kCrossScale;
  const Vector s = first ? normal : lastCross;
  lastCross = e;
  const Vector A0 = from + s * w, B0 = from - s * w, A1 = to + e * w, B1 = to - e * w;
  const Vector a0 = A0 - s, b0 = B0 + s, a1 = A1 - e, b1 = B1 + e;
  const RGBAColor o1{c1.r, c1.g, c1.b, 0.0f}, o2{c2.r, c2.g, c2.b, 0.0f};
  const std::pair<Vector, RGBAColor> corners[] = {{A0, o1}, {A1, o2}, {a0, c1}, {A1, o2}, {a0, c1}, {a1, c2},
                                                  {a0, c1}, {a1, c2}, {b0, c1}, {a1, c2}, {b0, c1}, {b1, c2},
                                                  {b0, c1}, {b1, c2}, {B0, o1}, {b1, c2}, {B0, o1}, {B1, o2}};
  for (const auto& [vertex, colour] : corners) {
    vertices.push_back(vertex);
    colors.push_back(colour);
  }
}
