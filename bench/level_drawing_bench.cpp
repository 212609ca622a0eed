// Per-frame cost of the level's batch drawers on a headless GLES 2.0 context: a level-sized
// set of textured polygons (20 polygons of 100 outline points, built once, then drawn with
// their border pieces, rims, contours and drop shadow every frame) and 10 ropes of 30 links
// rebuilt and drawn in one call. glFinish ends each frame so queued work never piles up; the
// CPU time counted is the drawing thread's.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <cmath>
#include <string>
#include <vector>

#include "qvframework/core/QvRandom.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/SmoothPath.h"
#include "qvframework/gfx/Texture2D.h"
#include "qvframework/visual/PolygonBatchDrawer.h"
#include "qvframework/visual/RopeBatchDrawer.h"
#include "qvframework/visual/TexturedPolygon.h"
#include "tests/support/GLTestContext.h"

namespace {

constexpr int kPolygons = 20;
constexpr int kOutlinePoints = 100;
constexpr int kRopes = 10;
constexpr int kLinks = 30;

// A wavy ring of kOutlinePoints points, the first at the path's origin (0, 0).
std::string ringPath(float radius) {
  std::string text;
  const float pi = 3.14159265f;
  const Vector first{radius, 0};
  for (int i = 1; i < kOutlinePoints; ++i) {
    const float a = 2 * pi * static_cast<float>(i) / kOutlinePoints;
    const float r = radius * (1 + 0.08f * std::sin(5 * a));
    // Halved: the path doubles its pairs.
    const Vector p{(r * std::cos(a) - first.x) / 2, (r * std::sin(a) - first.y) / 2};
    text += (text.empty() ? "" : ",") + std::to_string(p.x) + "," + std::to_string(p.y);
  }
  return text;
}

// A rope of kLinks links swinging a little each frame: two triangles per link.
class BenchRope : public BatchedRope {
 public:
  explicit BenchRope(Vector anchor) : anchor(anchor) {}
  void draw() override {
    phase += 0.05f;
    vertices.clear();
    colors.clear();
    Vector previous = anchor;
    for (int i = 1; i <= kLinks; ++i) {
      const Vector next = anchor + Vector{std::sin(phase + static_cast<float>(i) * 0.1f) * 3.0f * static_cast<float>(i),
                                          static_cast<float>(i) * 12.0f};
      const Vector side{3, 0};
      for (Vector v : {previous - side, previous + side, next - side, previous + side, next - side, next + side}) {
        vertices.push_back(v);
        colors.push_back(RGBAColor{0.6f, 0.4f, 0.2f, 1});
      }
      previous = next;
    }
  }
  const std::vector<Vector>& ropeVertices() const override { return vertices; }
  const std::vector<RGBAColor>& ropeColors() const override { return colors; }

  Vector anchor;
  float phase = 0;
  std::vector<Vector> vertices;
  std::vector<RGBAColor> colors;
};

void BM_LevelDrawingFrame(benchmark::State& state) {
  GLTestContext gl;
  if (!gl.valid()) {
    state.SkipWithError("no headless GLES 2.0");
    return;
  }
  QvF::Random::seed(1);
  std::vector<uint8_t> pixels(64 * 64 * 4, 180);
  Texture2D* fill = (new Texture2D())->initWithPixels(pixels.data(), kPixelRGBA8888, 64, 64, false, true);
  Texture2D* atlas = (new Texture2D())->initWithPixels(pixels.data(), kPixelRGBA8888, 64, 64, false, true);
  atlas->setQuadsCount(4);
  for (int q = 0; q < 4; ++q) atlas->setQuad(QuadRect{static_cast<float>(q * 16), 0, 16, 16}, q);
  PolygonTheme theme;
  theme.fillTexture = fill;
  theme.shadowColor = RGBAColor{0.2f, 0.2f, 0.2f, 1};
  PolygonBatchDrawer& polygons = PolygonBatchDrawer::instance();
  polygons.setLocation(theme);

  std::vector<SmoothCyclePath*> outlines;
  std::vector<TexturedPolygon*> shapes;
  for (int i = 0; i < kPolygons; ++i) {
    const float x = 80.0f + static_cast<float>(i % 4) * 160, y = 80.0f + static_cast<float>(i / 4) * 180;
    outlines.push_back(
        (new SmoothCyclePath())->initWith(x / 2, y / 2, QvString::createWithStdString(ringPath(60)), false, 1, 0));
    TexturedPolygon* polygon = (new TexturedPolygon())->init();
    polygon->setOutline(outlines.back());
    polygon->setTexture(fill);
    polygon->setBorder(atlas, 0, 0, 1, 2, 3);
    polygon->setColors(1, 1, 0.5f, 1, 0.5f, 1, 1, 1);
    shapes.push_back(polygon);
  }
  std::vector<BenchRope> ropes;
  for (int i = 0; i < kRopes; ++i) ropes.emplace_back(Vector{40.0f + static_cast<float>(i) * 60, 0});
  for (BenchRope& rope : ropes) RopeBatchDrawer::instance().addRope(&rope);

  // The first frame builds the static geometry.
  gl.beginFrame();
  polygons.drawAll();
  glFinish();
  for (auto _ : state) {
    gl.beginFrame();
    polygons.drawAll();
    RopeBatchDrawer::instance().drawAll();
    glFinish();
  }
  state.counters["polygon_vertices"] =
      static_cast<double>(polygons.fillVertexCount + polygons.borderVertexCount + polygons.rimVertexCount);

  for (BenchRope& rope : ropes) RopeBatchDrawer::instance().removeRope(&rope);
  for (TexturedPolygon* polygon : shapes) polygon->release();
  for (SmoothCyclePath* outline : outlines) outline->release();
  polygons.clearLocation();
  atlas->release();
  fill->release();
}
BENCHMARK(BM_LevelDrawingFrame)->Unit(benchmark::kMicrosecond);

// Building the static geometry of the same 20 polygons, which happens once per level.
void BM_PolygonStaticGeometry(benchmark::State& state) {
  QvF::Random::seed(1);
  SmoothCyclePath* outline =
      (new SmoothCyclePath())->initWith(0, 0, QvString::createWithStdString(ringPath(60)), false, 1, 0);
  std::vector<uint8_t> pixels(64 * 64 * 4, 180);
  Texture2D* atlas = (new Texture2D())->initWithPixels(pixels.data(), kPixelRGBA8888, 64, 64, false, true);
  atlas->setQuadsCount(4);
  for (int q = 0; q < 4; ++q) atlas->setQuad(QuadRect{static_cast<float>(q * 16), 0, 16, 16}, q);
  TexturedPolygon* polygon = (new TexturedPolygon())->init();
  polygon->setOutline(outline);
  polygon->setBorder(atlas, 0, 0, 1, 2, 3);
  for (auto _ : state) {
    for (int i = 0; i < kPolygons; ++i) {
      polygon->clearStaticGeometry();
      polygon->buildFill();
      polygon->buildBorder();
      polygon->buildRim();
    }
    benchmark::DoNotOptimize(polygon->rimVertices.data());
  }
  polygon->release();
  atlas->release();
  outline->release();
}
BENCHMARK(BM_PolygonStaticGeometry)->Unit(benchmark::kMicrosecond);

}  // namespace
