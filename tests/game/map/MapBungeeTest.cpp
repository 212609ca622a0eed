// The map rope's mesh: how many segments it draws, where, and in which colours.
#include <gtest/gtest.h>

#include <cmath>

#include "game/map/MapBungee.h"

namespace {

MapPathPoint at(float x, float y, int pack) { return MapPathPoint{x, y, pack}; }

void expectColour(const RGBAColor& actual, const RGBAColor& expected, float alpha) {
  EXPECT_NEAR(actual.r, expected.r, 1e-4);
  EXPECT_NEAR(actual.g, expected.g, 1e-4);
  EXPECT_NEAR(actual.b, expected.b, 1e-4);
  EXPECT_NEAR(actual.a, alpha, 1e-6);
}

TEST(MapBungeeTest, DrawsEighteenVerticesForEachOfTwelveSamplesPerSegment) {
  struct Case {
    const char* what;
    std::vector<MapPathPoint> points;
    int before, after;
    std::size_t segments;
  };
  const Case cases[] = {
      {"two roads", {at(0, 0, 0), at(100, 50, 0), at(200, 0, 1)}, 0, 0, 24},
      // Context points only bend the ends: one drawn road gives 12 samples over the whole curve,
      // of which those of the middle third (4/12 .. 8/12) are kept.
      {"context on both ends", {at(0, 0, 0), at(100, 0, 0), at(200, 0, 0), at(300, 0, 0)}, 1, 1, 4},
      {"as many context points as segments", {at(0, 0, 0), at(100, 0, 0), at(200, 0, 0)}, 1, 1, 0},
      {"a single point", {at(0, 0, 0)}, 0, 0, 0},
      {"all points at one place", {at(5, 5, 0), at(5, 5, 0)}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const MapBungee::Mesh mesh = MapBungee::buildMesh(c.points, c.before, c.after, 0);
    EXPECT_EQ(mesh.vertices.size(), c.segments * MapBungee::kVerticesPerSegment) << c.what;
    EXPECT_EQ(mesh.colours.size(), mesh.vertices.size()) << c.what;
  }
}

TEST(MapBungeeTest, StripIsAsWideAsTheStyleWithFeatheredEdges) {
  for (int style : {0, 1}) {
    const MapBungee::Mesh mesh = MapBungee::buildMesh({at(0, 100, 2), at(120, 100, 2)}, 0, 0, style);
    ASSERT_EQ(mesh.vertices.size(), 12u * 18u);
    const float w = MapBungee::kHalfWidth[style];
    // First triangle of the first segment along +x: the normal points down (+y).
    EXPECT_FLOAT_EQ(mesh.vertices[0].y, 100 + w);   // outer left edge, transparent
    EXPECT_FLOAT_EQ(mesh.vertices[2].y, 100 + w - 1);  // one unit inside, opaque
    EXPECT_FLOAT_EQ(mesh.vertices[14].y, 100 - w);  // outer right edge
    const RGBAColor pack = MapBungee::packColour(style, 2);
    expectColour(mesh.colours[0], pack, 0);
    expectColour(mesh.colours[2], pack, 1);
    expectColour(mesh.colours[8], pack, 1);
    expectColour(mesh.colours[14], pack, 0);
  }
}

TEST(MapBungeeTest, BlendsPackColoursAcrossANodeThatIsNoLevel) {
  // Level of pack 0, a gate, level of pack 1 at equal distances.
  const MapBungee::Mesh mesh = MapBungee::buildMesh({at(0, 0, 0), at(100, 0, -1), at(200, 0, 1)}, 0, 0, 0);
  ASSERT_EQ(mesh.vertices.size(), 24u * 18u);
  const RGBAColor a = MapBungee::packColour(0, 0), b = MapBungee::packColour(0, 1);
  expectColour(mesh.colours[2], a, 1);  // t = 0
  // Segment 12 starts at t = 0.5: half of each.
  const RGBAColor middle{(a.r + b.r) / 2, (a.g + b.g) / 2, (a.b + b.b) / 2, 1};
  expectColour(mesh.colours[12 * 18 + 2], middle, 1);

  // Without the gate in the middle the nearest of the first points colours the rope.
  const MapBungee::Mesh plain = MapBungee::buildMesh({at(0, 0, 3), at(100, 0, 3), at(200, 0, 1)}, 0, 0, 1);
  expectColour(plain.colours[23 * 18 + 2], MapBungee::packColour(1, 3), 1);
  // A point that is not a level, nearest without a gap to blend: black.
  const MapBungee::Mesh none = MapBungee::buildMesh({at(0, 0, -1), at(100, 0, -1)}, 0, 0, 0);
  expectColour(none.colours[2], MapBungee::kNoPackColour, 1);
}

TEST(MapBungeeTest, RopeEndingOnAGateTakesThePackOfAnEarlierLevel) {
  // A level, a chest, a gate: the gate takes pack 4 from the third-last point, so the rope
  // blends pack 4 into pack 4 across the chest instead of turning black.
  MapRope rope;
  rope.points = {at(0, 0, 4), at(100, 0, -1), at(200, 0, -1)};
  MapBungee* bungee = MapBungee::create(rope);
  const MapBungee::Mesh& mesh = bungee->getMesh();
  ASSERT_EQ(mesh.vertices.size(), 24u * 18u);
  for (std::size_t segment = 0; segment < 24; ++segment) {
    expectColour(mesh.colours[segment * 18 + 2], MapBungee::packColour(0, 4), 1);
  }
  // The box reaches a half width and 20 more beyond the end points.
  EXPECT_FLOAT_EQ(bungee->x, -30.5f - 20);
  EXPECT_FLOAT_EQ(bungee->width, 200 + 2 * (30.5f + 20));
}

}  // namespace
