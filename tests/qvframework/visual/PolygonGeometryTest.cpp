// The geometry of textured polygons (fill, border pieces, rim, glow contours), the polygon
// batch's shared arrays, the water mesh and the candy on-screen test, without GL. Random
// choices come from the engine's seeded source.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "qvframework/core/QvRandom.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/SmoothPath.h"
#include "qvframework/gfx/Texture2D.h"
#include "qvframework/visual/CandyTrails.h"
#include "qvframework/visual/PolygonBatchDrawer.h"
#include "qvframework/visual/TexturedPolygon.h"
#include "qvframework/visual/WaterDrawer.h"
#include "tests/qvframework/core/VectorPrinting.h"
#include "tests/qvframework/visual/VisualTestSupport.h"

namespace {

// A closed straight-edged outline through (0, 0) and the given pairs (doubled by the path).
SmoothCyclePath* outlineOf(const std::string& pairs, int32_t smoothFactor = 1) {
  return (new SmoothCyclePath())->initWith(0, 0, QvString::createWithStdString(pairs), false, smoothFactor, 0);
}

// A 64 x 64 atlas (never uploaded) with `count` quads of 8 x 8 side by side.
Texture2D* borderAtlas(int32_t count) {
  auto* atlas = (new Texture2D())->initWithPixels(nullptr, kPixelRGBA8888, 64, 64, false, true);
  atlas->setQuadsCount(count);
  for (int32_t q = 0; q < count; ++q) atlas->setQuad(QuadRect{static_cast<float>(q * 8), 0, 8, 8}, q);
  return atlas;
}

// Which atlas quad each border piece shows, from its first texture coordinate.
std::vector<int32_t> pieceQuads(const TexturedPolygon& polygon) {
  std::vector<int32_t> quads;
  for (std::size_t v = 0; v < polygon.borderTexCoords.size(); v += 6) {
    int32_t found = -1;
    for (std::size_t q = 0; q < polygon.borderTexture->quadTexCoords.size(); ++q) {
      if (polygon.borderTexture->quadTexCoords[q].topLeft == polygon.borderTexCoords[v]) found = static_cast<int32_t>(q);
    }
    quads.push_back(found);
  }
  return quads;
}

class PolygonGeometryTest : public VisualTest {
 protected:
  void SetUp() override {
    VisualTest::SetUp();
    QvF::Random::seed(24);
    polygon = (new TexturedPolygon())->init();
  }
  void TearDown() override {
    qvRelease(polygon);
    qvRelease(outline);
    VisualTest::TearDown();
  }
  void useOutline(const std::string& pairs, int32_t smoothFactor = 1) {
    outline = outlineOf(pairs, smoothFactor);
    ASSERT_NE(outline, nullptr);
    polygon->setOutline(outline);
  }
  // A smooth circle: its gentle turns drop no border piece.
  void useCircle(float radius) {
    outline = (new SmoothCyclePath())->initCircle(0, 0, radius, 8);
    ASSERT_NE(outline, nullptr);
    polygon->setOutline(outline);
  }
  void useBorder(int32_t quads, int32_t first, int32_t last) {
    Texture2D* atlas = borderAtlas(quads);
    polygon->setBorder(atlas, 0, first, last, first, last);
    atlas->release();
  }

  TexturedPolygon* polygon = nullptr;
  SmoothCyclePath* outline = nullptr;
};

TEST_F(PolygonGeometryTest, BorderPiecesNeedAnOutlineOfAtLeast150UnitsPerPiece) {
  struct Case {
    const char* pairs;
    bool expectPieces;
  } cases[] = {
      {"20,0,20,10,0,10", false},     // 40 x 20: 120 units round
      {"300,0,300,200,0,200", true},  // 600 x 400: 2000 units, at most 13 pieces
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pairs);
    qvClear(polygon);
    qvClear(outline);
    polygon = (new TexturedPolygon())->init();
    useOutline(c.pairs);
    useBorder(6, 1, 4);
    polygon->buildBorder();
    EXPECT_EQ(!polygon->borderVertices.empty(), c.expectPieces);
    EXPECT_EQ(polygon->borderVertices.size() % 6, 0u);
    EXPECT_LE(polygon->borderVertices.size(), 13u * 6);
    EXPECT_EQ(polygon->borderVertices.size(), polygon->borderTexCoords.size());
  }
}

TEST_F(PolygonGeometryTest, ConsecutiveBorderPiecesUseDifferentQuadsOfTheirRange) {
  useCircle(500);
  useBorder(6, 2, 4);
  polygon->buildBorder();
  const std::vector<int32_t> quads = pieceQuads(*polygon);
  ASSERT_GE(quads.size(), 10u);
  for (std::size_t i = 0; i < quads.size(); ++i) {
    EXPECT_GE(quads[i], 2);
    EXPECT_LE(quads[i], 4);
    if (i > 0) {
      EXPECT_NE(quads[i], quads[i - 1]) << "piece " << i;
    }
  }
}

TEST_F(PolygonGeometryTest, ARangeOfOneQuadRepeatsItInsteadOfLoopingForever) {
  useCircle(500);
  useBorder(6, 3, 3);
  polygon->buildBorder();
  const std::vector<int32_t> quads = pieceQuads(*polygon);
  ASSERT_GE(quads.size(), 2u);
  for (int32_t quad : quads) EXPECT_EQ(quad, 3);
}

TEST_F(PolygonGeometryTest, SeededRunsPlaceTheSamePieces) {
  useOutline("600,0,600,400,0,400");
  useBorder(6, 1, 5);
  polygon->buildBorder();
  const std::vector<Vector> first = polygon->borderVertices;
  polygon->borderVertices.clear();
  polygon->borderTexCoords.clear();
  QvF::Random::seed(24);
  polygon->buildBorder();
  EXPECT_EQ(polygon->borderVertices, first);
}

TEST_F(PolygonGeometryTest, GeometryIsBuiltInTheParentFrameOnceAndStaysWhenTheParentMoves) {
  BaseElement* parent = element(100, 50, 0, 0);
  parent->rotation = 90;  // clockwise on screen: (x, 0) goes to (0, x)
  parent->addChild(polygon);
  useOutline("50,0,50,50,0,50");
  useBorder(4, 0, 3);
  polygon->buildFill();
  polygon->buildRim();
  polygon->buildBorder();
  ASSERT_EQ(polygon->fillVertices.size() % 3, 0u);
  ASSERT_FALSE(polygon->fillVertices.empty());
  for (std::size_t i = 0; i < polygon->fillVertices.size(); ++i) {
    // The 100 x 100 square turned about the parent's position: x in [0, 100], y in [50, 150].
    const Vector v = polygon->fillVertices[i];
    EXPECT_NEAR(v.x, 100 - polygon->fillTexCoords[i].y, 0.5f);
    EXPECT_NEAR(v.y, 50 + polygon->fillTexCoords[i].x, 0.5f);
  }
  const auto fill = polygon->fillVertices;
  const auto rim = polygon->rimVertices;
  const auto border = polygon->borderVertices;
  parent->setPosition(400, 400);
  parent->rotation = 0;
  polygon->buildFill();
  polygon->buildRim();
  polygon->buildBorder();
  EXPECT_EQ(polygon->fillVertices, fill);
  EXPECT_EQ(polygon->rimVertices, rim);
  EXPECT_EQ(polygon->borderVertices, border);
}

TEST_F(PolygonGeometryTest, RimHasTwelveVerticesPerSampleFadingOutwardsAndBoundsWidenedBy2) {
  useOutline("50,0,50,30,0,30");  // 100 x 60, four samples
  polygon->buildRim();
  ASSERT_EQ(polygon->rimVertices.size(), 48u);
  ASSERT_EQ(polygon->rimColors.size(), 48u);
  EXPECT_FLOAT_EQ(polygon->boundsMinX, -2);
  EXPECT_FLOAT_EQ(polygon->boundsMinY, -2);
  EXPECT_FLOAT_EQ(polygon->boundsMaxX, 102);
  EXPECT_FLOAT_EQ(polygon->boundsMaxY, 62);
  // Each sample: a 2-unit edge fading out of the shape, then a solid 10-unit band inside it.
  const float alphas[12] = {1, 1, 0, 1, 0, 0, 1, 1, 1, 1, 1, 1};
  const bool movedOut[12] = {false, false, true, false, true, true, false, false, false, false, false, false};
  const bool movedIn[12] = {false, false, false, false, false, false, false, false, true, false, true, true};
  for (std::size_t i = 0; i < 48; ++i) {
    EXPECT_FLOAT_EQ(polygon->rimColors[i].a, alphas[i % 12]) << i;
    const Vector v = polygon->rimVertices[i];
    const bool outside = v.x < -1 || v.x > 101 || v.y < -1 || v.y > 61;
    const bool deepInside = v.x > 5 && v.x < 95 && v.y > 5 && v.y < 55;
    EXPECT_EQ(outside, movedOut[i % 12]) << i;
    EXPECT_EQ(deepInside, movedIn[i % 12]) << i;
  }
}

TEST_F(PolygonGeometryTest, ContoursSkipDegenerateInputAndFadeOverTime) {
  polygon->setColors(1, 0, 0, 1, 0, 0, 1, 1);
  polygon->addContour(PolygonContour{{{5, 5}}, 3});
  polygon->buildContours();
  EXPECT_TRUE(polygon->contourVertices.empty());  // one point: no segment

  // The zero-length second segment is skipped; the third starts at the first one's rails.
  polygon->contours.clear();
  polygon->addContour(PolygonContour{{{0, 0}, {10, 0}, {10, 0}, {20, 0}, {30, 0}}, 3});
  polygon->buildContours();
  ASSERT_EQ(polygon->contourVertices.size(), 3u * 24);
  ASSERT_EQ(polygon->contourColors.size(), 3u * 24);
  const Vector* strips = polygon->contourVertices.data();
  EXPECT_EQ(strips[24], strips[1]);  // outer A at the start of segment 3 = at the end of segment 1
  EXPECT_EQ(strips[26], strips[5]);  // inner A likewise
  EXPECT_EQ(strips[0], (Vector{0, 0}));
  EXPECT_NE(strips[1].y, 0.0f);  // the rails open up after the first point

  EXPECT_FLOAT_EQ(polygon->contourColors[0].a, 0);     // outer rail of side A
  EXPECT_FLOAT_EQ(polygon->contourColors[2].a, 0.3f);  // inside of side A at time 3
  EXPECT_FLOAT_EQ(polygon->contourColors[12].a, 0.5f);  // side B
  EXPECT_FLOAT_EQ(polygon->contourColors[23].a, 0);
  EXPECT_FLOAT_EQ(polygon->contourColors[2].r, 1);
  EXPECT_FLOAT_EQ(polygon->contourColors[12].b, 1);

  polygon->update(1.5f);
  polygon->buildContours();
  EXPECT_FLOAT_EQ(polygon->contourColors[2].a, 0.15f);
  EXPECT_FLOAT_EQ(polygon->contourColors[12].a, 0.25f);
  polygon->update(1.5f);  // time 0: still there
  EXPECT_EQ(polygon->contours.size(), 1u);
  polygon->update(0.01f);
  EXPECT_TRUE(polygon->contours.empty());
  polygon->buildContours();
  EXPECT_TRUE(polygon->contourVertices.empty());
}

TEST_F(PolygonGeometryTest, BatchArraysDoNotGrowWhenNoPolygonHasFillTriangles) {
  // Smooth factor 0 samples nothing: no fill and no rim, but a border along the curve.
  useOutline("600,0,600,400,0,400", 0);
  useBorder(6, 1, 4);
  PolygonBatchDrawer& batch = PolygonBatchDrawer::instance();
  batch.drawAll();
  ASSERT_GT(batch.borderVertexCount, 0);
  EXPECT_EQ(batch.fillVertexCount, 0);
  const std::size_t border = batch.borderVertices.size();
  batch.drawAll();
  batch.drawAll();
  EXPECT_EQ(batch.borderVertices.size(), border);
  EXPECT_EQ(batch.borderVertexCount, static_cast<int32_t>(border));
}

TEST_F(PolygonGeometryTest, RegistrationFollowsThePolygonsLifeAndEmptiesTheSharedArrays) {
  PolygonBatchDrawer& batch = PolygonBatchDrawer::instance();
  EXPECT_EQ(batch.registeredPolygons(), std::vector<TexturedPolygon*>{polygon});
  TexturedPolygon* second = (new TexturedPolygon())->init();
  EXPECT_EQ(batch.registeredPolygons(), (std::vector<TexturedPolygon*>{polygon, second}));
  batch.fillVertices.push_back(Vector{1, 1});
  second->release();
  EXPECT_TRUE(batch.fillVertices.empty());
  EXPECT_EQ(batch.registeredPolygons(), std::vector<TexturedPolygon*>{polygon});
}

TEST_F(VisualTest, WaterMeshCoversTheVisibleAreaWithItsBorderPushedOut) {
  struct Case {
    int width, height;
    Vector firstCorner, lastCorner;
  } cases[] = {
      {640, 960, {-2, -2}, {642, 962}},
      {640, 1136, {-2, -90}, {642, 1050}},  // offset (0, 88), extended 640 x 1136
  };
  for (const Case& c : cases) {
    setScreen(c.width, c.height, ScreenSizeMgr::kFit);
    WaterDrawer* water = new WaterDrawer();  // no GL buffers: the CPU mesh only
    water->fillMesh(1, 1, true, 0);
    // Cell (0, 0) starts at P(0, 0); cell (19, 19), the last, has P(20, 20) third.
    EXPECT_EQ(water->positions[0], c.firstCorner);
    EXPECT_EQ(water->positions[6 * (20 * 19 + 19) + 2], c.lastCorner);
    EXPECT_EQ(water->texCoords[0], (Vector{0, 1}));  // flipped: v runs upwards
    EXPECT_EQ(water->texCoords[6 * (20 * 19 + 19) + 2], (Vector{1, 0}));
    EXPECT_EQ(water->texRect[2], 1);
    water->fillMesh(0.5f, 0.25f, false, 0.1f);
    EXPECT_FLOAT_EQ(water->texRect[2], 0.3f);
    EXPECT_FLOAT_EQ(water->texCoords[0].x, 0.1f);
    EXPECT_FLOAT_EQ(water->texCoords[6 * (20 * 19 + 19) + 2].x, 0.4f);
    EXPECT_FLOAT_EQ(water->texCoords[6 * (20 * 19 + 19) + 2].y, 0.25f);
    delete water;
  }
}

TEST_F(VisualTest, CandiesWithin300UnitsOfTheVisibleAreaAreOnScreen) {
  setScreen(640, 1136, ScreenSizeMgr::kFit);  // offset (0, 88)
  struct Case {
    Vector position;
    bool onScreen;
  } cases[] = {
      {{-299, 100}, true},  {{-301, 100}, false}, {{939, 100}, true},   {{941, 100}, false},
      {{100, -387}, true},  {{100, -389}, false}, {{100, 1347}, true},  {{100, 1349}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isCandyOnScreen(c.position), c.onScreen) << c.position.x << ", " << c.position.y;
  }
}

}  // namespace
