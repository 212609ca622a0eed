/*
 * Turns a polygon's outline into triangle lists: a repeating textured fill, atlas pieces scattered
 * along the edge, a two-band rim and fading glow contours. Positions are computed in the polygon's
 * own space and pass through toParent as they are stored, except for contour points, which are
 * used as given. The fill, border and rim builders return early while their arrays hold data, so
 * clearStaticGeometry has to run before a rebuild; contours are rebuilt on each call. Registration
 * with the batch drawer lasts from init to dealloc.
 */
#include "qvframework/visual/TexturedPolygon.h"

#include <algorithm>
#include <cmath>

#include "qvframework/core/Geometry.h"
#include "qvframework/core/QvRandom.h"
#include "qvframework/core/SmoothPath.h"
#include "qvframework/gfx/Texture2D.h"
#include "qvframework/visual/PolygonBatchDrawer.h"

namespace {

constexpr float kPi = 3.14159265358979f;
// One piece per 150 units of outline: a length of 1000 gives 6 pieces, and below 150 there are
// none.
constexpr float kBorderPieceSpacing = 150.0f;
// Ten degrees, the largest tilt either way.
constexpr float kPieceJitterRadians = 0.1745329f;

float textureScaleValue = 1.0f;

float length(Vector v) { return std::sqrt(v.x * v.x + v.y * v.y); }

Vector unit(Vector v) {
  const float l = length(v);
  return l > 0 ? v / l : Vector{0, 0};
}

// Brought into (-π, π].
float wrapRadians(float a) {
  while (a > kPi) a -= 2 * kPi;
  while (a <= -kPi) a += 2 * kPi;
  return a;
}

// Brings a difference of directions into [-180, 180]: from 175 to -175 the raw -350 becomes a turn
// of 10.
float wrapDegrees(float a) {
  while (a > 180) a -= 360;
  while (a < -180) a += 360;
  return a;
}

float directionOf(Vector from, Vector to) { return std::atan2(to.y - from.y, to.x - from.x); }

}  // namespace

void PolygonGeometry::clearStaticGeometry() {
  fillVertices.clear();
  fillTexCoords.clear();
  borderVertices.clear();
  borderTexCoords.clear();
  rimVertices.clear();
  rimTexCoords.clear();
  rimColors.clear();
}

// Shared by all polygons; texture coordinates already built keep the old scale until their
// geometry is cleared.
void TexturedPolygon::setTextureScale(float scale) { textureScaleValue = scale; }
float TexturedPolygon::textureScale() { return textureScaleValue; }

TexturedPolygon* TexturedPolygon::create() {
  return qvAutorelease((new TexturedPolygon())->init());
}

TexturedPolygon* TexturedPolygon::init() {
  BaseElement::init();
  PolygonBatchDrawer::instance().addPolygon(this);
  return this;
}

void TexturedPolygon::dealloc() {
  PolygonBatchDrawer::instance().removePolygon(this);
  qvClear(borderTexture);
  qvClear(fillTexture);
  BaseElement::dealloc();
}

void TexturedPolygon::setTexture(Texture2D* texture) {
  // Retained before the release, so setting the same texture again cannot free it in between.
  qvRetain(texture);
  qvRelease(fillTexture);
  fillTexture = texture;
  bindTexture();
}

void TexturedPolygon::bindTexture() {
  if (!fillTexture) return;
  // Fill coordinates run past 1, so the texture has to repeat. The parameters are applied after
  // the bind because GL sets them on the bound texture.
  fillTexture->params.wrapS = GL_REPEAT;
  fillTexture->params.wrapT = GL_REPEAT;
  if (fillTexture->name == kNoTexture || fillTexture->needsUpload) fillTexture->upload(false);
  glBindTexture(GL_TEXTURE_2D, fillTexture->name);
  fillTexture->applyParams();
}

void TexturedPolygon::setBorder(Texture2D* texture, int32_t reference, int32_t aFirst, int32_t aLast, int32_t bFirst,
                                int32_t bLast) {
  qvRetain(texture);
  qvRelease(borderTexture);
  borderTexture = texture;
  // Keeps the low 16 bits: an unset index of -1 becomes 65535, which appendBorderPiece rejects as
  // past the atlas's quads, so no piece is drawn.
  auto cut = [](int32_t v) { return static_cast<int32_t>(static_cast<uint16_t>(v)); };
  referenceQuad = cut(reference);
  rangeAFirst = cut(aFirst);
  rangeALast = cut(aLast);
  rangeBFirst = cut(bFirst);
  rangeBLast = cut(bLast);
}

void TexturedPolygon::setColors(float ar, float ag, float ab, float aa, float br, float bg, float bb, float ba) {
  colorA = {ar, ag, ab, aa};
  colorB = {br, bg, bb, ba};
}

void TexturedPolygon::update(float dt) {
  for (PolygonContour& contour : contours) contour.time -= dt;
  // Drops just the leading run of expired contours; one behind a live contour stays until that one
  // expires, so the list is expected oldest first.
  auto firstAlive = contours.begin();
  while (firstAlive != contours.end() && firstAlive->time < 0) ++firstAlive;
  contours.erase(contours.begin(), firstAlive);
}

// Applies the direct parent's rotation, in degrees, and position; its scale and any further
// ancestors are left out.
Vector TexturedPolygon::toParent(Vector p) const {
  if (!parent) return p;
  const Vector turned = rotateVector(p, static_cast<double>(parent->rotation) * kPi / 180.0);
  return Vector{parent->x + turned.x, parent->y + turned.y};
}

// Uses the unrotated local point, so the texture turns with the polygon. With scale 1 and a
// 256-wide texture, x = 512 maps to 2, two repeats along; a missing size counts as 1 to avoid
// dividing by zero.
Vector TexturedPolygon::fillTexCoord(Vector p) const {
  const float s = textureScaleValue;
  const float w = fillTexture && fillTexture->contentWidth > 0 ? fillTexture->contentWidth : 1.0f;
  const float h = fillTexture && fillTexture->contentHeight > 0 ? fillTexture->contentHeight : 1.0f;
  return Vector{s * p.x / w, s * p.y / h};
}

void TexturedPolygon::buildFill() {
  if (!fillVertices.empty() || !outline) return;
  for (Vector p : outline->getTriangles()) {
    fillVertices.push_back(toParent(p));
    fillTexCoords.push_back(fillTexCoord(p));
  }
}

int32_t TexturedPolygon::drawBorderQuad(float angle, int32_t previousQuad) const {
  // True where the edge runs towards negative x: 170 degrees picks range B, 45 degrees range A.
  const bool steep = std::fabs(angle * 180.0f / kPi) > 90.0f;
  const int32_t first = steep ? rangeBFirst : rangeAFirst;
  const int32_t last = steep ? rangeBLast : rangeALast;
  if (last < first) return first;
  const uint32_t size = static_cast<uint32_t>(last - first + 1);
  int32_t quad = first + static_cast<int32_t>(QvF::Random::uniform(size));
  // A range whose only quad is the previous piece's can never give another: the repeat stays.
  if (size > 1) {
    while (quad == previousQuad) quad = first + static_cast<int32_t>(QvF::Random::uniform(size));
  }
  return quad;
}

void TexturedPolygon::appendBorderPiece(int32_t quad, Vector point, float angle) {
  const Texture2D& atlas = *borderTexture;
  const auto quadCount = static_cast<int32_t>(std::min({atlas.quadRects.size(), atlas.quadOffsets.size(),
                                                        atlas.quadTexCoords.size()}));
  if (quad < 0 || quad >= quadCount || referenceQuad >= quadCount) return;
  const QuadRect& rect = atlas.quadRects[static_cast<std::size_t>(quad)];
  // Placed relative to the reference quad: offsets (12, 8) and (10, 5) put the piece's corner at
  // (2, 3) from the outline point, about which it then turns.
  const Vector origin = atlas.quadOffsets[static_cast<std::size_t>(quad)] -
                        atlas.quadOffsets[static_cast<std::size_t>(referenceQuad)];
  const Vector corners[4] = {origin, origin + Vector{rect.width, 0}, origin + Vector{0, rect.height},
                             origin + Vector{rect.width, rect.height}};
  Vector placed[4];
  for (int i = 0; i < 4; ++i) placed[i] = toParent(point + rotateVector(corners[i], angle));
  const Quad& tex = atlas.quadTexCoords[static_cast<std::size_t>(quad)];
  const Vector texCorners[4] = {tex.topLeft, tex.topRight, tex.bottomLeft, tex.bottomRight};
  for (int i : {0, 1, 3, 0, 3, 2}) {
    borderVertices.push_back(placed[i]);
    borderTexCoords.push_back(texCorners[i]);
  }
}

void TexturedPolygon::buildBorder() {
  if (!borderTexture || !outline || !borderVertices.empty()) return;
  const AkimaSpline& spline = outline->getSpline();
  const float total = spline.getLength();
  const auto pieces = static_cast<int32_t>(total / kBorderPieceSpacing);
  if (pieces < 1) return;
  const float step = 1.0f / static_cast<float>(pieces);
  const std::vector<float> knots = spline.getKnots();
  const bool straight = outline->getSmoothFactor() < 2;

  // The outline's corners and how sharply it turns at each: pieces keep clear of sharp turns.
  std::vector<Vector> knotPoints;
  for (float k : knots) knotPoints.push_back(spline.getPoint(k));
  std::vector<float> turns(knots.size(), 0.0f);
  const std::size_t last = knots.size() - 1;
  // A closed outline repeats its first point as the last knot.
  const bool closed = knots.size() > 2 && length(knotPoints[last] - knotPoints[0]) < 1e-3f;
  for (std::size_t k = 0; k < knots.size(); ++k) {
    if (straight) {
      std::size_t before = k, after = k;
      if (k > 0 && k < last) {
        before = k - 1;
        after = k + 1;
      } else if (closed) {
        // Both ends of a closed outline are the same corner, so its neighbours are the knot before
        // the last and the knot after the first.
        before = last - 1;
        after = 1;
      } else {
        continue;
      }
      const Vector here = knotPoints[k];
      turns[k] = wrapRadians(directionOf(here, knotPoints[after]) - directionOf(knotPoints[before], here));
    } else {
      turns[k] = spline.getTurnAngle(knots[k], 20.0f / total);
    }
  }
  const float jitter = straight ? 0.4f : 0.3f;
  // A fraction of the outline per radian of turn. At length 1000, a right angle on a straight
  // outline keeps pieces 0.02 * 1.57, about 0.031, away from the knot.
  const float clearance = (straight ? 0.02f : 0.03f) * total / 1000.0f;

  int32_t previousQuad = -1;
  for (int32_t i = 0; i < pieces; ++i) {
    const float r = QvF::Random::signedUnit();
    // Jitter stays inside the piece's own slot: with 6 pieces, piece 0 at r = 1 and jitter 0.4
    // lands at 0.9 / 6 = 0.15.
    const float u = std::min(1.0f, std::max(0.0f, (static_cast<float>(i) + 0.5f + jitter * r) * step));
    bool nearTurn = false;
    for (std::size_t k = 0; k < knots.size(); ++k) {
      if (std::fabs(u - knots[k]) < std::fabs(turns[k]) * clearance) nearTurn = true;
    }
    Vector point;
    float angle;
    if (straight) {
      std::size_t edge = 0;
      while (edge + 1 < last && knots[edge + 1] <= u) ++edge;
      const float span = knots[edge + 1] - knots[edge];
      const float along = span > 0 ? (u - knots[edge]) / span : 0.0f;
      point = lerpVector(knotPoints[edge], knotPoints[edge + 1], along);
      angle = directionOf(knotPoints[edge], knotPoints[edge + 1]);
    } else {
      point = spline.getPoint(u);
      angle = spline.getAngle(u);
    }
    // Skipped only after its position draw, and without touching previousQuad, so the next piece
    // still differs from the last one chosen.
    if (nearTurn) continue;
    const int32_t quad = drawBorderQuad(angle, previousQuad);
    previousQuad = quad;
    appendBorderPiece(quad, point, angle + kPieceJitterRadians * QvF::Random::signedUnit());
  }
}

std::vector<Vector> TexturedPolygon::rimSamples() const {
  std::vector<Vector> samples;
  if (outline->getSmoothFactor() < 2) {
    samples = outline->getPoints();
  } else {
    const AkimaSpline& spline = outline->getSpline();
    // The local origin is the first sample; a curve point is taken after it only from 5 units
    // away.
    samples.push_back(Vector{0, 0});
    bool takenOne = false;
    float lastDirection = 0;
    for (int32_t step = 0; step < 1000; ++step) {
      const Vector p = spline.getPoint(static_cast<float>(step) * 0.001f);
      const Vector from = samples.back();
      const float distance = length(p - from);
      const float direction = directionOf(from, p) * 180.0f / kPi;
      bool take;
      if (!takenOne) {
        take = distance >= 5.0f;
      } else {
        // Thins the 1000 curve points: one is kept once the direction has turned 5 degrees or the
        // gap exceeds 30, so bends get more samples than flat stretches.
        take = std::fabs(wrapDegrees(direction - lastDirection)) >= 5.0f || distance > 30.0f;
      }
      if (!take) continue;
      takenOne = true;
      lastDirection = direction;
      samples.push_back(p);
    }
  }
  if (samples.size() < 3) return samples;
  // The vertex with the smallest y is on the hull, so the cross product of its two edges gives the
  // winding even for a concave outline. For (0,0), (10,0), (10,10), (0,10) it is 100 and the order
  // stays; the reverse order gives -100 and is flipped. Near zero, the x direction decides.
  std::size_t lowest = 0;
  for (std::size_t i = 1; i < samples.size(); ++i) {
    if (samples[i].y < samples[lowest].y) lowest = i;
  }
  const std::size_t n = samples.size();
  const Vector low = samples[lowest], previous = samples[(lowest + n - 1) % n], next = samples[(lowest + 1) % n];
  float c = (low.x - previous.x) * (next.y - low.y) - (low.y - previous.y) * (next.x - low.x);
  if (std::fabs(c) < 0.001f) c = next.x - low.x;
  if (c <= 0) std::reverse(samples.begin(), samples.end());
  return samples;
}

void TexturedPolygon::buildRim() {
  if (!rimVertices.empty() || !outline) return;
  const std::vector<Vector> samples = rimSamples();
  if (samples.size() < 3) return;
  // Bounds stay in the polygon's own space, unlike the vertices emitted below.
  boundsMinX = boundsMaxX = samples[0].x;
  boundsMinY = boundsMaxY = samples[0].y;
  for (Vector p : samples) {
    boundsMinX = std::min(boundsMinX, p.x);
    boundsMaxX = std::max(boundsMaxX, p.x);
    boundsMinY = std::min(boundsMinY, p.y);
    boundsMaxY = std::max(boundsMaxY, p.y);
  }
  boundsMinX -= 2;
  boundsMinY -= 2;
  boundsMaxX += 2;
  boundsMaxY += 2;

  const RGBAColor opaque{1, 1, 1, 1}, clear{1, 1, 1, 0};
  const std::size_t n = samples.size();
  auto emit = [&](Vector p, const RGBAColor& color) {
    rimVertices.push_back(toParent(p));
    rimTexCoords.push_back(fillTexCoord(p));
    rimColors.push_back(color);
  };
  for (std::size_t i = 0; i < n; ++i) {
    const Vector p0 = samples[i], p1 = samples[(i + 1) % n];
    // Each offset is perpendicular to the chord between a corner's neighbours. One edge's b equals
    // the next edge's a, so adjoining bands meet without gaps.
    const Vector a = rotateVector(unit(samples[(i + 1) % n] - samples[(i + n - 1) % n]), kPi / 2);
    const Vector b = rotateVector(unit(samples[(i + 2) % n] - p0), kPi / 2);
    // The inner band fades towards the inside; the outer one is solid and casts the shadow.
    emit(p0, opaque), emit(p1, opaque), emit(p1 - b * 2, clear);
    emit(p0, opaque), emit(p1 - b * 2, clear), emit(p0 - a * 2, clear);
    emit(p0, opaque), emit(p1, opaque), emit(p1 + b * 10, opaque);
    emit(p0, opaque), emit(p1 + b * 10, opaque), emit(p0 + a * 10, opaque);
  }
}

void TexturedPolygon::buildContours() {
  contourVertices.clear();
  contourColors.clear();
  for (const PolygonContour& contour : contours) {
    const std::vector<Vector>& points = contour.points;
    const std::size_t m = points.size();
    if (m < 2) continue;
    const Vector c = rotateVector(Vector{0, -1}, -0.5235988);
    const Vector span = points[m - 1] - points[0];
    // Reversing the points flips both this sign and the segment normals, so colours A and B keep
    // their sides whichever way the contour runs.
    const float side = c.x * span.y - c.y * span.x > 0 ? -1.0f : 1.0f;
    const float t = contour.time;
    // Alpha falls with the remaining time: 3 gives 0.3 for A and 0.5 for B, 1.5 gives half of
    // each.
    const RGBAColor aLive{colorA.r, colorA.g, colorA.b, t * 0.3f / 3}, aDead{colorA.r, colorA.g, colorA.b, 0};
    const RGBAColor bLive{colorB.r, colorB.g, colorB.b, t * 0.5f / 3}, bDead{colorB.r, colorB.g, colorB.b, 0};
    // Outer A, inner A, centre, inner B, outer B.
    Vector start[5] = {points[0], points[0], points[0], points[0], points[0]};
    for (std::size_t i = 0; i + 1 < m; ++i) {
      const Vector d = points[i + 1] - points[i];
      // Too short for a usable normal; start is kept, so the next segment joins on from the last
      // drawn end.
      if (d.x * d.x + d.y * d.y < 1.0000001e-6f) continue;
      // Swells in the middle and closes at the end: with 5 points the widths are 2, about 4.47,
      // 5.5 and then 0 for the last segment.
      float w = (std::sin(static_cast<float>(i) * kPi / static_cast<float>(m - 1)) * 3.5f + 2.0f) * side;
      if (i + 2 == m) w = 0;
      const Vector normal = Vector{d.y, -d.x} / length(d);
      const Vector p = points[i + 1];
      const Vector end[5] = {p + normal * (1.5f * w), p + normal * w, p, p - normal * w, p - normal * (1.5f * w)};
      const Vector* strip[2] = {start, end};
      // (rail, which end) per vertex, eight triangles from outer A to outer B.
      static const int kRail[24] = {0, 0, 1, 0, 1, 1, 1, 1, 2, 1, 2, 2, 2, 2, 3, 2, 3, 3, 3, 3, 4, 3, 4, 4};
      static const int kEnd[24] = {0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1};
      // The outermost rails are transparent, which softens the edges. The centre rail is A for the
      // first twelve vertices and B for the rest, so the colours meet there without blending.
      const RGBAColor colors[24] = {aDead, aDead, aLive, aDead, aLive, aLive, aLive, aLive, aLive, aLive, aLive, aLive,
                                    bLive, bLive, bLive, bLive, bLive, bLive, bLive, bLive, bDead, bLive, bDead, bDead};
      for (int v = 0; v < 24; ++v) {
        contourVertices.push_back(strip[kEnd[v]][kRail[v]]);
        contourColors.push_back(colors[v]);
      }
      // The next segment begins on this one's end, which keeps the strip continuous.
      std::copy(end, end + 5, start);
    }
  }
}
