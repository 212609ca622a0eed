/*
 * Builds Box2D bodies from string attributes of a level dictionary, reads them back through
 * Box2D's own getters, and checks the lookup and unit helpers that go with them. The usual path is
 * attributes() making a dictionary from key and value strings, then one of the three BodyBuilder
 * entry points, then a look at the body and its fixture list. createBodyAt and createBody take the
 * position as arguments in metres, while createBodyFromDictionary reads it from the dictionary in
 * level units. One metre is 100 level units or 200 pixels, which explains most of the expected
 * numbers. Bodies made in a loop stay in the shared world, so later rounds and later steps run
 * with the earlier ones present.
 */
#include "game/level/physics/BodyBuilder.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "game/level/physics/Attributes.h"
#include "game/level/physics/Box2DCompat.h"
#include "game/level/physics/PhysicsUnits.h"
#include "qvframework/core/QvDictionary.h"
#include "tests/game/level/LevelTestSupport.h"

using BodyBuilderTest = LevelTest;

namespace {

// Box2D links a body's fixtures in a list that ends in null and keeps no public count, so the list
// is walked. A body without fixtures gives 0.
int fixtureCount(const b2Body* body) {
  int n = 0;
  for (const b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) ++n;
  return n;
}

}  // namespace

TEST_F(BodyBuilderTest, AbsentKeysReadAsZeroAndStatic) {
  // The position arguments are metres and arrive unscaled, but the radius is in level units: 10 /
  // 100 gives the 0.1 m expected below.
  b2Body* body = BodyBuilder::createBodyAt(world, attributes({{"shapeType", "circle"}, {"radius", "10"}}), 1.0f, 2.0f);
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->GetType(), b2_staticBody);
  // Box2D's own default gravity scale is 1, so 0 here shows that an absent key is written to the
  // body as zero instead of leaving the library's default. Friction below is the same case, with a
  // library default of 0.2.
  EXPECT_EQ(body->GetGravityScale(), 0.0f);
  EXPECT_EQ(body->GetLinearDamping(), 0.0f);
  EXPECT_TRUE(body->IsSleepingAllowed());
  EXPECT_TRUE(body->IsEnabled());
  EXPECT_EQ(body->GetUserData().pointer, 0u);
  EXPECT_EQ(body->GetPosition(), b2Vec2(1.0f, 2.0f));
  const b2Fixture* fixture = body->GetFixtureList();
  ASSERT_NE(fixture, nullptr);
  EXPECT_EQ(fixture->GetShape()->GetType(), b2Shape::e_circle);
  EXPECT_FLOAT_EQ(fixture->GetShape()->m_radius, 0.1f);
  EXPECT_EQ(fixture->GetFriction(), 0.0f);
  EXPECT_EQ(fixture->GetDensity(), 0.0f);
  EXPECT_FALSE(fixture->IsSensor());
  // The filter is the exception to reading absent keys as zero: without filter keys the fixture
  // stays in category bit 0 and collides with all 16 categories.
  EXPECT_EQ(fixture->GetFilterData().categoryBits, 1);
  EXPECT_EQ(fixture->GetFilterData().maskBits, 0xFFFF);
  EXPECT_EQ(fixture->GetFilterData().groupIndex, 0);
}

TEST_F(BodyBuilderTest, BodyAndFixtureKeys) {
  QvDictionary* d = attributes({{"shapeType", "circle"}, {"radius", "5"}, {"body_type", "dynamic"},
                                {"linearVelocityX", "1.5"}, {"linearVelocityY", "-2"}, {"angularVelocity", "3"},
                                {"linearDamping", "0.25"}, {"angularDamping", "0.5"}, {"fixedRotation", "true"},
                                {"bullet", "true"}, {"gravityScale", "0.75"}, {"friction", "0.3"},
                                {"restitution", "0.2"}, {"density", "2"}, {"isSensor", "true"}});
  b2Body* body = BodyBuilder::createBodyAt(world, d, 0, 0);
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->GetType(), b2_dynamicBody);
  EXPECT_EQ(body->GetLinearVelocity(), b2Vec2(1.5f, -2.0f));
  EXPECT_EQ(body->GetAngularVelocity(), 3.0f);
  EXPECT_TRUE(body->IsAwake());
  EXPECT_EQ(body->GetLinearDamping(), 0.25f);
  EXPECT_EQ(body->GetAngularDamping(), 0.5f);
  EXPECT_TRUE(body->IsFixedRotation());
  EXPECT_TRUE(body->IsBullet());
  EXPECT_EQ(body->GetGravityScale(), 0.75f);
  const b2Fixture* fixture = body->GetFixtureList();
  // 0.3 and 0.2 have no exact binary form, so they need a tolerant comparison. The values compared
  // exactly in this test, such as 1.5, 0.25 and 0.75, are sums of powers of two and survive the
  // parsing unchanged.
  EXPECT_FLOAT_EQ(fixture->GetFriction(), 0.3f);
  EXPECT_FLOAT_EQ(fixture->GetRestitution(), 0.2f);
  EXPECT_EQ(fixture->GetDensity(), 2.0f);
  EXPECT_TRUE(fixture->IsSensor());
}

TEST_F(BodyBuilderTest, BodyTypesAndFlags) {
  struct Case {
    const char* bodyType;
    const char* flag;
    b2BodyType type;
    bool fixedRotation;
  };
  // Both keys are matched exactly. "Dynamic" with a capital falls back to static, and "TRUE", "1",
  // "yes" and "true " with a trailing space all read as false, so a flag is set by the lowercase
  // word alone.
  const Case cases[] = {{"static", "true", b2_staticBody, true}, {"kinematic", "TRUE", b2_kinematicBody, false},
                        {"dynamic", "1", b2_dynamicBody, false}, {"Dynamic", "yes", b2_staticBody, false},
                        {"", "true ", b2_staticBody, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bodyType);
    // No radius is given, so the circle gets radius zero. That still makes a body, which is enough
    // to read its type and flags.
    b2Body* body = BodyBuilder::createBodyAt(
        world, attributes({{"shapeType", "circle"}, {"body_type", c.bodyType}, {"fixedRotation", c.flag}}), 0, 0);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetType(), c.type);
    EXPECT_EQ(body->IsFixedRotation(), c.fixedRotation);
  }
}

TEST_F(BodyBuilderTest, CollisionFilters) {
  struct Case {
    const char* category;
    const char* collideWith;
    const char* exclude;
    uint16_t categoryBits;
    uint16_t maskBits;
  };
  // A category number n becomes bit 1 << n, so 3 gives 0x0008, and "not like me" clears that bit
  // from 0xFFFF to give 0xFFF7. Excluding "0,1" then clears bits 0 and 1, leaving 0xFFF4. Numbers
  // outside 0 to 15 give no bit at all, so 16 with "like me" ends with an empty mask. An unknown
  // word such as "nobody" leaves the full mask. Text that is no number differs by key: category
  // "x" reads as 0 and takes bit 0, while "a" in the exclusion list is passed over and bit 0 stays
  // set.
  const Case cases[] = {
      {"3", "not like me", nullptr, 0x0008, 0xFFF7},
      {"3", "not like me", "0,1", 0x0008, 0xFFF4},
      {"16", "like me", nullptr, 0x0000, 0x0000},
      {"-1", nullptr, nullptr, 0x0000, 0xFFFF},
      {"2", "like me", nullptr, 0x0004, 0x0004},
      {"2", "all", "2,15", 0x0004, 0x7FFB},
      {"0", "nobody", nullptr, 0x0001, 0xFFFF},
      {"x", nullptr, "a,4", 0x0001, 0xFFEF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.category << " " << (c.collideWith ? c.collideWith : "-") << " "
                                    << (c.exclude ? c.exclude : "-"));
    QvDictionary* d = attributes({{"shapeType", "circle"}, {"filter.category", c.category}});
    // A null in the table means that the key is left out of the dictionary, which is a different
    // case from a key with an unknown word.
    if (c.collideWith) d->addEntriesFromDictionary(attributes({{"filter.collideWith", c.collideWith}}));
    if (c.exclude) d->addEntriesFromDictionary(attributes({{"filter.excludeCategories", c.exclude}}));
    const b2Filter filter = BodyBuilder::createBodyAt(world, d, 0, 0)->GetFixtureList()->GetFilterData();
    EXPECT_EQ(filter.categoryBits, c.categoryBits);
    EXPECT_EQ(filter.maskBits, c.maskBits);
  }
}

TEST_F(BodyBuilderTest, RectangleIsTwiceItsLevelSizeInPixels) {
  b2Body* body = BodyBuilder::createBodyAt(
      world, attributes({{"shapeType", "rectangle"}, {"width", "50"}, {"height", "10"}}), 0, 0);
  ASSERT_NE(body, nullptr);
  // The cast relies on a rectangle being stored as a polygon shape; the vertex count checked next
  // is that of a box.
  const auto* box = static_cast<const b2PolygonShape*>(body->GetFixtureList()->GetShape());
  ASSERT_EQ(box->m_count, 4);
  b2AABB bounds;
  // With the identity transform the bounds are in the body's own frame. A width of 50 level units
  // is 0.5 m, or 100 pixels.
  box->ComputeAABB(&bounds, b2Transform(b2Vec2(0, 0), b2Rot(0)), 0);
  // The box plus the polygon skin on every side.
  EXPECT_NEAR(bounds.upperBound.x - bounds.lowerBound.x, 0.5f + 2 * b2_polygonRadius, 1e-6f);
  EXPECT_NEAR(bounds.upperBound.y - bounds.lowerBound.y, 0.1f + 2 * b2_polygonRadius, 1e-6f);
  // The two sizes alone would also pass for a box shifted sideways. The left edge at -0.25 m shows
  // that it is centred on the body's origin.
  EXPECT_NEAR(bounds.lowerBound.x, -0.25f - b2_polygonRadius, 1e-6f);
}

TEST_F(BodyBuilderTest, DictionaryPositionIsInLevelUnitsAndDegrees) {
  // The position comes from the dictionary here and is scaled: x 100 becomes 1 m and y -50 becomes
  // -0.5 m, while the angle of 90 degrees becomes half of pi in radians.
  b2Body* body = BodyBuilder::createBodyFromDictionary(
      world, attributes({{"shapeType", "circle"}, {"x", "100"}, {"y", "-50"}, {"angle", "90"}}));
  ASSERT_NE(body, nullptr);
  EXPECT_FLOAT_EQ(body->GetPosition().x, 1.0f);
  EXPECT_FLOAT_EQ(body->GetPosition().y, -0.5f);
  EXPECT_FLOAT_EQ(body->GetAngle(), b2_pi / 2);
}

TEST_F(BodyBuilderTest, UnknownShapeTypesMakeNoBody) {
  // The shape name must match as a whole and in lower case, so neither a longer word, a shortened
  // one nor another capitalisation is accepted.
  for (const char* type : {"polygon2", "circles", "Circle", "RECTANGLE", "", "rect"}) {
    SCOPED_TRACE(type);
    EXPECT_EQ(BodyBuilder::createBodyAt(world, attributes({{"shapeType", type}, {"radius", "3"}}), 0, 0), nullptr);
  }
  EXPECT_EQ(BodyBuilder::createBodyAt(world, attributes({{"radius", "3"}}), 0, 0), nullptr);
  // A null result is not enough: a body created before the shape was rejected would stay behind in
  // the world and be counted here.
  EXPECT_EQ(world->GetBodyCount(), 0);
}

TEST_F(BodyBuilderTest, PolygonTrianglesAreCounterClockwiseWhateverTheOutline) {
  // Both outlines are the same rectangle walked in opposite directions, so their triangles must
  // end up with the same winding and the same total area.
  const char* outlines[] = {"0,0,50,0,50,40,0,40", "0,0,0,40,50,40,50,0"};
  std::vector<float> areas;
  for (const char* outline : outlines) {
    SCOPED_TRACE(outline);
    b2Body* body = BodyBuilder::createBodyAt(
        world, attributes({{"shapeType", "polygon"}, {"polygon", outline}, {"body_type", "dynamic"}, {"density", "1"}}),
        1.0f, 1.0f);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetPosition(), b2Vec2(1.0f, 1.0f));
    int triangles = 0;
    for (const b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
      const auto* shape = static_cast<const b2PolygonShape*>(f->GetShape());
      ASSERT_EQ(shape->m_count, 3);
      EXPECT_EQ(shape->m_radius, 0.002f);
      const b2Vec2* v = shape->m_vertices;
      // The cross product of two successive edges is positive for a counter-clockwise corner. For
      // a triangle one corner settles the winding.
      EXPECT_GT(b2Cross(v[1] - v[0], v[2] - v[1]), 0.0f);
      ++triangles;
    }
    // Four given points, one sample each: two triangles of a 100 x 80 pixel box.
    EXPECT_EQ(triangles, 2);
    // With density 1 the mass equals the covered area, here 0.5 m x 0.4 m = 0.2. A lost triangle
    // or two overlapping ones would change the sum even if the count were right.
    areas.push_back(body->GetMass());
  }
  ASSERT_EQ(areas.size(), 2u);
  EXPECT_NEAR(areas[0], 0.5f * 0.4f, 1e-4f);
  EXPECT_NEAR(areas[1], areas[0], 1e-5f);
}

TEST_F(BodyBuilderTest, SmoothFactorSamplesEachEdge) {
  // Without a smoothFactor the outline is just its three corners, which make a single triangle.
  b2Body* plain = BodyBuilder::createBodyAt(
      world, attributes({{"shapeType", "polygon"}, {"polygon", "0,0,50,0,25,40"}}), 0, 0);
  b2Body* smooth = BodyBuilder::createBodyAt(
      world, attributes({{"shapeType", "polygon"}, {"polygon", "0,0,50,0,25,40"}, {"smoothFactor", "3"}}), 0, 0);
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(smooth, nullptr);
  // An outline of n points triangulates into n - 2 triangles (none of these is a sliver).
  EXPECT_EQ(fixtureCount(plain), 1);
  // Three edges with three samples each give 9 points, and so 7 triangles, each a fixture of its
  // own.
  EXPECT_EQ(fixtureCount(smooth), 3 * 3 - 2);
}

TEST_F(BodyBuilderTest, PolygonWithoutOutlineHasNoFixtures) {
  // Too short an outline still yields a body, unlike an unknown shape type, which yields null.
  // Code that gets a body for a polygon therefore cannot assume that its fixture list has an
  // entry.
  for (const char* outline : {"", "5,5"}) {
    SCOPED_TRACE(outline);
    b2Body* body = BodyBuilder::createBodyAt(world, attributes({{"shapeType", "polygon"}, {"polygon", outline}}), 0, 0);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(fixtureCount(body), 0);
  }
}

TEST_F(BodyBuilderTest, PointQueriesTestTheShapes) {
  // The box reaches from -0.5 to 0.5 m on both axes and the ball from 0.2 to 0.6 m along x, so
  // they overlap between 0.2 and 0.5. The point (0.58, 0.18) lies about 0.25 m from the ball's
  // centre, beyond its radius of 0.2, though its bounding box contains it.
  b2Body* box = staticBox(0.0f, 0.0f, 0.5f, 0.5f);
  b2Body* ball = dynamicCircle(0.4f, 0.0f, 0.2f);
  b2Fixture* boxFixture = box->GetFixtureList();
  b2Fixture* ballFixture = ball->GetFixtureList();

  EXPECT_EQ(PhysicsUnits::getFixtureAt(world, -0.3f, 0.0f), boxFixture);
  // -60 pixels / 200 is -0.3 m, the same point as in the query before.
  EXPECT_EQ(PhysicsUnits::getFixtureAtPixel(world, -60.0f, 0.0f), boxFixture);
  // In the ball's bounding box but outside the circle and the box.
  EXPECT_EQ(PhysicsUnits::getFixtureAt(world, 0.58f, 0.18f), nullptr);
  EXPECT_EQ(PhysicsUnits::getFixtureAt(world, 2.0f, 2.0f), nullptr);

  std::vector<b2Fixture*> found;
  PhysicsUnits::getFixturesAt(found, world, 0.45f, 0.0f);
  EXPECT_EQ(found.size(), 2u);
  // Both fixtures must be found, but their order is left open because it depends on Box2D's broad
  // phase.
  EXPECT_NE(std::find(found.begin(), found.end(), boxFixture), found.end());
  EXPECT_NE(std::find(found.begin(), found.end(), ballFixture), found.end());
  found.clear();
  // 118 pixels are 0.59 m: past the box's edge at 0.5 and still inside the ball, which ends at
  // 0.6.
  PhysicsUnits::getFixturesAtPixel(found, world, 118.0f, 0.0f);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0], ballFixture);
}

TEST_F(BodyBuilderTest, JointBetweenTwoBodies) {
  b2Body* a = dynamicCircle(0, 0, 0.1f);
  b2Body* b = dynamicCircle(1, 0, 0.1f);
  b2Body* c = dynamicCircle(2, 0, 0.1f);
  b2DistanceJointDef def;
  // Initialize takes the anchors in world coordinates and derives the joint's length from them,
  // here 1 m.
  def.Initialize(a, b, a->GetPosition(), b->GetPosition());
  b2Joint* ab = world->CreateJoint(&def);
  EXPECT_EQ(PhysicsUnits::getJointBetween(a, b), ab);
  EXPECT_EQ(PhysicsUnits::getJointBetween(b, a), ab);
  // Body a does have a joint, so null here shows that the body at the joint's other end is
  // compared, not merely that some joint exists.
  EXPECT_EQ(PhysicsUnits::getJointBetween(a, c), nullptr);
}

TEST(PhysicsUnits, Geometry) {
  float a = 0, b = 0, c = 0;
  // The result is a line a*x + b*y + c = 0. The vertical line x = 5 has no slope and gets its own
  // form, -x + 5 = 0.
  EXPECT_TRUE(PhysicsUnits::lineEquation(5, 1, 5, 9, a, b, c));
  EXPECT_EQ(a, -1.0f);
  EXPECT_EQ(b, 0.0f);
  EXPECT_EQ(c, 5.0f);
  // These points lie on y = 2x + 1, which is returned as 2x - y + 1 = 0.
  PhysicsUnits::lineEquation(0, 1, 2, 5, a, b, c);
  EXPECT_EQ(a, 2.0f);
  EXPECT_EQ(b, -1.0f);
  EXPECT_EQ(c, 1.0f);

  struct Case {
    Vector v;
    bool vertical;
  };
  // The sign of the direction does not matter along the axes. The diagonal (1, 1) sits exactly on
  // the limit and counts as vertical, while (2, 1) is already too flat.
  const Case cases[] = {{{0, 1}, true}, {{0, -1}, true}, {{1, 0}, false}, {{-1, 0}, false},
                        {{1, 1}, true}, {{2, 1}, false},
                        // The single-precision angle of 3π/4 lies just above the double one.
                        {{-1, -1}, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(PhysicsUnits::isMostlyVertical(c.v), c.vertical) << c.v.x << "," << c.v.y;
  }

  // A quarter turn takes (1, 0) to (0, 1). The tolerance is needed because the cosine of a rounded
  // half pi is not exactly zero.
  const Vector turned = PhysicsUnits::rotatePoint(1, 0, b2_pi / 2);
  EXPECT_NEAR(turned.x, 0.0f, 1e-6f);
  EXPECT_NEAR(turned.y, 1.0f, 1e-6f);
  EXPECT_FLOAT_EQ(PhysicsUnits::vectorAngle({0, 1}), b2_pi / 2);
  const Vector m = PhysicsUnits::pixelsToMeters({200, -100});
  EXPECT_EQ(m.x, 1.0f);
  EXPECT_EQ(m.y, -0.5f);
  const Vector p = PhysicsUnits::metersToPixels({1, -0.5f});
  EXPECT_EQ(p.x, 200.0f);
  EXPECT_EQ(p.y, -100.0f);
  EXPECT_FLOAT_EQ(PhysicsUnits::levelToMeters(50), 0.5f);
}

// Values no level should hold (Box2D asserts on some of them) become 0 instead of stopping the
// game, and the body still steps.
TEST_F(BodyBuilderTest, ImpossibleValuesReadAsZero) {
  // A value of -1 is legitimate for the position, angle, velocity and gravity scale. The checks
  // below therefore demand a non-negative result just for damping, friction, density and radius.
  const char* keys[] = {"linearDamping", "angularDamping", "friction", "restitution", "density", "radius",
                        "x", "y", "angle", "linearVelocityX", "gravityScale"};
  // "1e999" is a well-formed number that is too large for a float or a double, so it reaches
  // infinity by overflow, not by its spelling.
  const char* values[] = {"-1", "nan", "inf", "-inf", "1e999"};
  for (const char* key : keys) {
    for (const char* value : values) {
      SCOPED_TRACE(testing::Message() << key << "=" << value);
      // The dictionary entry point is needed because x, y and angle are among the keys tried. For
      // radius and density the last pair repeats a key given before it.
      b2Body* body = BodyBuilder::createBodyFromDictionary(
          world, attributes({{"shapeType", "circle"}, {"radius", "5"}, {"body_type", "dynamic"}, {"density", "1"},
                             {key, value}}));
      ASSERT_NE(body, nullptr);
      // Comparisons with NaN are false, so these checks reject a NaN as well as a negative value.
      EXPECT_GE(body->GetLinearDamping(), 0.0f);
      EXPECT_GE(body->GetAngularDamping(), 0.0f);
      EXPECT_TRUE(body->GetPosition().IsValid());
      const b2Fixture* fixture = body->GetFixtureList();
      EXPECT_GE(fixture->GetFriction(), 0.0f);
      EXPECT_GE(fixture->GetDensity(), 0.0f);
      EXPECT_GE(fixture->GetShape()->m_radius, 0.0f);
    }
  }
  // The 55 bodies of the loops, 11 keys with 5 values, are still in the world and are stepped
  // together. One bad number could spread to others through contacts.
  for (int i = 0; i < 10; ++i) world->Step(1.0f / 60.0f, 8, 3);
  for (const b2Body* body = world->GetBodyList(); body; body = body->GetNext()) {
    EXPECT_TRUE(body->GetPosition().IsValid());
  }
}

// A dynamic body without density weighs 1 kg whatever its shape, so that a rope link to it from a
// static body keeps the world finite (a massless one turned every body it touched into NaN, the
// static end included).
TEST_F(BodyBuilderTest, DynamicBodiesWithoutDensityWeighOneKilogram) {
  QvDictionary* const shapes[] = {
      attributes({{"shapeType", "circle"}, {"radius", "10"}, {"body_type", "dynamic"}, {"gravityScale", "1"}}),
      attributes({{"shapeType", "rectangle"}, {"width", "40"}, {"height", "40"}, {"body_type", "dynamic"},
                  {"gravityScale", "1"}}),
      attributes({{"shapeType", "polygon"}, {"polygon", "0,0,40,0,40,40,0,40"}, {"body_type", "dynamic"},
                  {"gravityScale", "1"}}),
  };
  for (QvDictionary* shape : shapes) {
    SCOPED_TRACE(Attributes::narrow(shape, U"shapeType"));
    b2Body* block = BodyBuilder::createBodyAt(world, shape, 1.0f, 1.0f);
    ASSERT_NE(block, nullptr);
    EXPECT_FLOAT_EQ(block->GetMass(), 1.0f);
    // No body type makes the hook static. It sits 0.5 m from the block, yet the link below has
    // length 0, so the link is overstretched and pulls from the first step.
    b2Body* hook = BodyBuilder::createBodyAt(world, attributes({{"shapeType", "circle"}, {"radius", "5"}}), 1.0f, 0.5f);
    Box2DCompat::createRopeJoint(world, hook, block, b2Vec2(0, 0), b2Vec2(0, 0), 0.0f);
    for (int i = 0; i < 60; ++i) world->Step(1.0f / 60.0f, 8, 3);
    EXPECT_TRUE(block->GetPosition().IsValid());
    // The hook must not move at all, hence the exact comparison, which also fails if a coordinate
    // has become NaN.
    EXPECT_EQ(hook->GetPosition(), b2Vec2(1.0f, 0.5f));
  }
  // Static and kinematic bodies keep no mass.
  b2Body* wall = BodyBuilder::createBodyAt(world, attributes({{"shapeType", "circle"}, {"radius", "5"}}), 0, 0);
  EXPECT_EQ(wall->GetMass(), 0.0f);
}

TEST_F(BodyBuilderTest, APositionOrAngleThatIsNoNumberMakesNoBody) {
  const float nan = std::nanf("");
  const float inf = INFINITY;
  QvDictionary* circle = attributes({{"shapeType", "circle"}, {"radius", "5"}, {"body_type", "dynamic"}});
  // Numbers passed directly are treated more strictly than text in the dictionary: a NaN or
  // infinite position or angle refuses the body instead of reading as 0.
  EXPECT_EQ(BodyBuilder::createBody(world, circle, nan, 0.0f, 0.0f), nullptr);
  EXPECT_EQ(BodyBuilder::createBody(world, circle, 0.0f, inf, 0.0f), nullptr);
  EXPECT_EQ(BodyBuilder::createBody(world, circle, 0.0f, 0.0f, nan), nullptr);
  // The same dictionary works with finite numbers, so the nulls above come from the placement and
  // not from the attributes.
  EXPECT_NE(BodyBuilder::createBody(world, circle, 0.0f, 0.0f, 0.0f), nullptr);
}
