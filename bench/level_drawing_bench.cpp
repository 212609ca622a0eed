// Per-frame cost of the level's batch drawers on a headless GLES 2.0 context: a level-sized
// set of textured polygons (20 polygons of 100 outline points, built once, then drawn with
// their border pieces, rims, contours and drop shadow every frame) and 10 of the game's ropes
// of 30 links, hanging in curves, rebuilt and drawn in one call; then the ropes alone at 30, 60
// and 120 links, to show how their cost grows with their length. glFinish ends each frame so
// queued work never piles up; the CPU time counted is the drawing thread's. The rope rows say how
// many vertices the ropes drew. Run them unpinned: on one CPU llvmpipe rasterises on the calling
// thread, which then counts Mesa's work as the game's.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <box2d/box2d.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchAttributes.h"
#include "game/level/physics/BodyBuilder.h"
#include "game/level/model/MasterGameDesign.h"
#include "game/level/physics/PhysicsUnits.h"
#include "game/level/objects/Rope.h"
#include "qvframework/core/QvAutoreleasePool.h"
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

// kRopes ropes of the game, each of the given number of links of 10 pixels, hanging from a hook
// to a ball that was let go beside the hook and has swung for a moment: slack, curved ropes.
class HangingRopes {
 public:
  explicit HangingRopes(int links) : world(std::make_unique<b2World>(b2Vec2(0.0f, 10.0f))) {
    MasterGameDesign& design = MasterGameDesign::instance();
    design.setDesign(U"rope_design"_qs, attributes({{"bone_length", "5"}, {"stretch_hertz", "3"}}));
    // A rope outside a scene builds its points from the menu's design.
    design.setDesign(U"ropeMaterialPoint_menu"_qs, attributes({{"shapeType", "circle"}, {"radius", "2"},
                                                                {"body_type", "dynamic"}, {"density", "1"}}));
    const float length = 10.0f * static_cast<float>(links);
    for (int i = 0; i < kRopes; ++i) {
      // In metres: the ball starts level with the hook, nearer to it than the rope is long.
      const float hookX = 0.2f + 0.6f * static_cast<float>(i), ballX = hookX + 0.03f * static_cast<float>(links);
      b2Body* hook = BodyBuilder::createBodyAt(world.get(), attributes({{"shapeType", "circle"}, {"radius", "2"}}), hookX, 0.1f);
      b2Body* ball = BodyBuilder::createBodyAt(
          world.get(), attributes({{"shapeType", "circle"}, {"radius", "15"}, {"body_type", "dynamic"}, {"density", "1"}}),
          ballX, 0.1f);
      Rope* rope = Rope::create()->initWithBodies(world.get(), hook, ball, length, {}, {});
      if (!rope) continue;
      rope->retain();
      rope->addToBatchDrawer();
      ropes.push_back(rope);
    }
    for (int step = 0; step < 40; ++step) {
      world->Step(PhysicsUnits::kStep, PhysicsUnits::kVelocityIterations, PhysicsUnits::kPositionIterations);
    }
  }
  ~HangingRopes() {
    for (Rope* rope : ropes) rope->release();
    QvAutoreleasePool::drainAndRelease();
    MasterGameDesign::instance().clear();
  }
  bool complete() const { return static_cast<int>(ropes.size()) == kRopes; }
  int bodies() const { return ropes.empty() ? 0 : ropes.front()->getBodyCount(); }

 private:
  std::unique_ptr<b2World> world;
  std::vector<Rope*> ropes;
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
  HangingRopes ropes(kLinks);
  if (!ropes.complete()) state.SkipWithError("a rope could not be made");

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

  for (TexturedPolygon* polygon : shapes) polygon->release();
  for (SmoothCyclePath* outline : outlines) outline->release();
  polygons.clearLocation();
  atlas->release();
  fill->release();
}
BENCHMARK(BM_LevelDrawingFrame)->Unit(benchmark::kMicrosecond);

// The ropes alone, of state.range(0) links each: rebuilt and drawn as a frame draws them.
void BM_RopeDrawingFrame(benchmark::State& state) {
  GLTestContext gl;
  if (!gl.valid()) {
    state.SkipWithError("no headless GLES 2.0");
    return;
  }
  HangingRopes ropes(static_cast<int>(state.range(0)));
  if (!ropes.complete()) state.SkipWithError("a rope could not be made");
  for (auto _ : state) {
    gl.beginFrame();
    RopeBatchDrawer::instance().drawAll();
    glFinish();
  }
  state.counters["rope_bodies"] = ropes.bodies();
  state.counters["rope_vertices"] = static_cast<double>(RopeBatchDrawer::instance().vertices.size());
}
BENCHMARK(BM_RopeDrawingFrame)->Arg(30)->Arg(60)->Arg(120)->Unit(benchmark::kMicrosecond);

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
