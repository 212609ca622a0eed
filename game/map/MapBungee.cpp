/*
 * Turns the points of a map path into a triangle list once and then draws that list each frame.
 * create() fixes the colour of the rope's end, measures the horizontal extent and calls
 * buildMesh(), which fits a spline, samples it at even steps, gives each sample a colour and joins
 * neighbouring samples with feathered strips. Each strip starts on the edge where the last one
 * ended, so the segments have to be added in order along the curve.
 */
#include "game/map/MapBungee.h"

#include <algorithm>
#include <cmath>

#include "qvframework/core/Splines.h"
#include "qvframework/gfx/GLPrimitives.h"
#include "qvframework/gfx/GLState.h"

namespace {

// The row is the style index, the column the 0-based pack.
constexpr RGBAColor kPackColours[2][6] = {
    {{1.0f, 0.9804f, 0.5725f, 1}, {1.0f, 0.9216f, 0.7373f, 1}, {0.9961f, 0.9882f, 0.6627f, 1},
     {0.8196f, 1.0f, 0.8902f, 1}, {0.8196f, 1.0f, 0.8902f, 1}, {1.0f, 0.7922f, 0.702f, 1}},
    {{0.2745f, 0.7333f, 0.2863f, 1}, {0.8471f, 0.5216f, 0.4588f, 1}, {0.9529f, 0.6f, 0.2941f, 1},
     {0.3333f, 0.6784f, 0.6824f, 1}, {0.3333f, 0.6824f, 0.5373f, 1}, {0.851f, 0.502f, 0.5843f, 1}},
};

int32_t styleIndex(int32_t style) { return style == 0 ? 0 : 1; }

RGBAColor blend(const RGBAColor& a, float wa, const RGBAColor& b, float wb) {
  return {a.r * wa + b.r * wb, a.g * wa + b.g * wb, a.b * wa + b.b * wb, a.a * wa + b.a * wb};
}

struct Sample {
  float t;
  Vector at;
  RGBAColor colour;
};

float lengthOf(Vector v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// The colour of the rope at t: blended across a non-level node between the nearest levels on
// both sides, else the pack of the nearest point.
RGBAColor colourAt(float t, const std::vector<MapPathPoint>& points, const std::vector<float>& knots, int32_t style) {
  const int32_t count = static_cast<int32_t>(points.size());
  bool found = false;
  RGBAColor colour{};
  for (int32_t i = 1; i <= count - 2; ++i) {
    // Looks at inner non-level points whose two neighbouring knots enclose t.
    if (points[i].pack != -1 || t < knots[i - 1] || t > knots[i + 1]) continue;
    // Walks outwards over a run of non-level points to the levels around it. Packs 0, -1, -1, 1 at
    // knots 0, 0.3, 0.6, 1 give lo 0 and hi 3 for both middle points, so where their ranges
    // overlap the colour is the same.
    int32_t lo = i - 1;
    while (lo >= 0 && points[lo].pack == -1) --lo;
    int32_t hi = i + 1;
    while (hi < count && points[hi].pack == -1) ++hi;
    if (lo < 0 || hi >= count) continue;
    const float span = knots[hi] - knots[lo];
    // The weights add up to 1 and each level counts more the closer t is to it: with knots 0 and 1
    // around the gap, t = 0.3 takes 0.7 of the first colour and 0.3 of the second.
    colour = blend(MapBungee::packColour(style, points[lo].pack), (knots[hi] - t) / span,
                   MapBungee::packColour(style, points[hi].pack), (t - knots[lo]) / span);
    found = true;
  }
  if (found) return colour;
  int32_t nearest = -1;
  float best = 1.0f;
  for (int32_t i = 0; i < count - 1; ++i) {
    const float distance = std::fabs(knots[i] - t);
    if (distance < best) best = distance, nearest = i;
  }
  return nearest < 0 ? MapBungee::kNoPackColour : MapBungee::packColour(style, points[nearest].pack);
}

// Six triangles from P0 to P1: transparent outer edges, opaque inside, one unit of feathering.
void addSegment(const Sample& from, const Sample& to, float w, bool first, Vector* left, Vector* right,
                MapBungee::Mesh* mesh) {
  const Vector d = to.at - from.at;
  const float len = lengthOf(d);
  const Vector u = d * (1.0f / len);
  const Vector m{-u.y, u.x};
  Vector n = m;
  // After the first segment the start normal comes from the previous end edge. Its corners then
  // fall on the corners already drawn, and a bend leaves no gap between the strips.
  if (!first) {
    const Vector edge = *left - *right;
    n = edge * (1.0f / lengthOf(edge));
  }
  const Vector sl = from.at + n * w, sr = from.at - n * w;
  const Vector el = to.at + m * w, er = to.at - m * w;
  *left = el;
  *right = er;
  // The inner corners lie one unit inside the rim. Of the six triangles two fade in on the left,
  // two fill the middle and two fade out on the right.
  const Vector sli = sl - n, eli = el - m, sri = sr + n, eri = er + m;
  const Vector corners[18] = {sl, el, sli, el, sli, eli, sli, eli, sri, eli, sri, eri, sri, eri, sr, eri, sr, er};
  const float a = from.colour.a;
  // Goes index by index with corners: 0 wherever the corner is on the rim. The whole segment takes
  // the colour of its start, so the last sample's colour is not drawn.
  const float alphas[18] = {0, 0, a, 0, a, a, a, a, a, a, a, a, a, a, 0, a, 0, 0};
  for (int k = 0; k < 18; ++k) {
    mesh->vertices.push_back(corners[k]);
    mesh->colours.push_back({from.colour.r, from.colour.g, from.colour.b, alphas[k]});
  }
}

}  // namespace

const RGBAColor MapBungee::kNoPackColour{0, 0, 0, 1};

RGBAColor MapBungee::packColour(int32_t style, int32_t pack) {
  // Also catches pack -1, the mark of a non-level point.
  if (pack < 0 || pack > 5) return kNoPackColour;
  return kPackColours[styleIndex(style)][pack];
}

MapBungee::Mesh MapBungee::buildMesh(const std::vector<MapPathPoint>& points, int32_t before, int32_t after,
                                     int32_t style) {
  Mesh mesh;
  const int32_t count = static_cast<int32_t>(points.size());
  const int32_t segments = count - 1 - before - after;
  if (count < 2 || segments <= 0) return mesh;
  std::vector<Vector> positions;
  for (const MapPathPoint& p : points) positions.push_back({p.x, p.y});
  AkimaSpline spline;
  if (!spline.build(positions)) return mesh;
  // The parameter of every point: its share of the chord length (a repeated point shares its
  // predecessor's).
  std::vector<float> knots(points.size(), 0.0f);
  double run = 0;
  for (int32_t i = 1; i < count; ++i) {
    run += lengthOf(positions[i] - positions[i - 1]);
    knots[i] = static_cast<float>(run);
  }
  for (float& knot : knots) knot = static_cast<float>(knot / run);
  knots.back() = 1.0f;
  const float tStart = knots[before];
  const float tEnd = knots[count - 1 - after];

  std::vector<Sample> samples;
  // The steps are spread over the whole curve, context included, and those outside the drawn range
  // are dropped below. Five evenly spaced points with one context point at each end give 2
  // segments and 24 steps; steps 6 to 18 stay, which makes 12 strips or 216 vertices.
  const int32_t n = segments * kSamplesPerSegment;
  for (int32_t j = 0; j <= n; ++j) {
    const float t = static_cast<float>(j) / static_cast<float>(n);
    if (t < tStart - 0.01f || t > tEnd + 0.01f) continue;
    samples.push_back({t, spline.getPoint(t), colourAt(t, points, knots, style)});
  }
  const float w = kHalfWidth[styleIndex(style)];
  Vector left, right;
  bool first = true;
  for (std::size_t k = 0; k + 1 < samples.size(); ++k) {
    const Sample& a = samples[k];
    const Sample& b = samples[k + 1];
    if (a.t < 0 || a.t > 1 || std::fabs(a.t - b.t) <= 1.1920929e-07f) continue;
    // addSegment() divides by this length. A skipped piece leaves the stored edge alone, so the
    // next strip still joins the last one drawn.
    if (lengthOf(b.at - a.at) <= 0) continue;  // no direction to draw along
    addSegment(a, b, w, first, &left, &right, &mesh);
    first = false;
  }
  return mesh;
}

MapBungee* MapBungee::create(const MapRope& rope) {
  auto* bungee = new MapBungee();
  bungee->init();
  qvAutorelease(bungee);
  bungee->setAnchors(LEFT | TOP, LEFT | TOP);
  bungee->updateable = false;
  bungee->setTouchMode(kTouchable, false);
  std::vector<MapPathPoint> points = rope.points;
  // A rope that ends on a gate or chest takes its colour from a level further back.
  if (!points.empty() && points.back().pack == -1) {
    // The search passes over the point just before the end: packs 2, -1, -1 become 2, -1, 2. The
    // middle point then has a level on both sides to blend between. With no level found the end
    // stays -1.
    for (int32_t i = static_cast<int32_t>(points.size()) - 3; i >= 0; --i) {
      if (points[i].pack != -1) {
        points.back().pack = points[i].pack;
        break;
      }
    }
  }
  const float w = kHalfWidth[styleIndex(rope.side)];
  float left = 0, right = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    // Half the rope's width plus a margin of 20. On the main road, points at x 100 and 300 give
    // left 49.5, right 350.5 and a width of 301.
    left = i == 0 ? points[i].x - w - 20 : std::min(left, points[i].x - w - 20);
    right = std::max(right, points[i].x + w + 20);
  }
  // Only the horizontal extent matters for the in-view test.
  bungee->x = left;
  bungee->width = std::max(0.0f, right) - left;
  bungee->mesh_ = buildMesh(points, rope.before, rope.after, rope.side);
  return bungee;
}

void MapBungee::draw() {
  preDraw();
  if (!mesh_.vertices.empty()) {
    RenderStateStack::pushMatrix();
    // The vertices already hold map positions, so x is taken out again; otherwise the rope would
    // be shifted by its own left edge.
    RenderStateStack::translate(drawX - x, drawY);
    // The rim vertices keep their full red, green and blue at alpha 0, which suits plain alpha
    // blending and not the premultiplied mode that is set again afterwards.
    GLState::setBlendMode(GLState::kBlendAlpha);
    drawColoredPolygon(mesh_.vertices.data(), mesh_.colours.data(), static_cast<int32_t>(mesh_.vertices.size()),
                       GL_TRIANGLES);
    GLState::setBlendMode(GLState::kBlendPremultiplied);
    RenderStateStack::popMatrix();
  }
  postDraw();
}
