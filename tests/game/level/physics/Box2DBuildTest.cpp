// Pins the settings Box2D is built with: levels are tuned for a 0.001 m slop, and a mix of
// stock and changed headers or library would give polygons a skin the solver does not expect.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

TEST(Box2DBuild, UsesTheLevelLinearSlop) {
  EXPECT_EQ(b2_linearSlop, 0.001f);
  EXPECT_EQ(b2_polygonRadius, 0.002f);
  EXPECT_EQ(b2PolygonShape().m_radius, 0.002f);
}

// The library's own code (not only the headers) must see the changed slop: a box resting on
// the ground settles with a penetration of about one slop, far less than the stock 0.005 m.
TEST(Box2DBuild, LibrarySolvesContactsWithTheLevelSlop) {
  b2World world(b2Vec2(0.0f, 10.0f));
  b2BodyDef groundDef;
  b2Body* ground = world.CreateBody(&groundDef);
  b2PolygonShape groundBox;
  groundBox.SetAsBox(5.0f, 0.5f);
  ground->CreateFixture(&groundBox, 0.0f);

  b2BodyDef boxDef;
  boxDef.type = b2_dynamicBody;
  boxDef.position.Set(0.0f, -1.0f);
  b2Body* box = world.CreateBody(&boxDef);
  b2PolygonShape shape;
  shape.SetAsBox(0.25f, 0.25f);
  box->CreateFixture(&shape, 1.0f);

  for (int i = 0; i < 240; ++i) world.Step(1.0f / 60.0f, 8, 3);

  // Ground top at y = -0.5 (y down), box half height 0.25: touching means centre at -0.75,
  // minus two skins (the polygons' radii) that keep the cores apart.
  float gap = -0.5f - (box->GetPosition().y + 0.25f);
  float coreGap = gap - 2.0f * b2_polygonRadius;
  EXPECT_NEAR(coreGap, -b2_linearSlop, 0.5f * b2_linearSlop);
}

// Box2D's asserts stay on in every build type: a shape it cannot use stops the program
// instead of quietly becoming a 2 m box.
TEST(Box2DBuildDeathTest, AssertsAreOn) {
  const b2Vec2 twoPoints[2] = {{0.0f, 0.0f}, {1.0f, 0.0f}};
  EXPECT_DEATH(
      {
        b2PolygonShape shape;
        shape.Set(twoPoints, 2);
      },
      "");
}
