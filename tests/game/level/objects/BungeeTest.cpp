#include "game/level/objects/Bungee.h"

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "game/level/model/MasterGameDesign.h"
#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/core/QvString.h"
#include "qvframework/gfx/RenderStateStack.h"
#include "qvframework/visual/RopeBatchDrawer.h"
#include "tests/game/level/RopeTestSupport.h"

namespace {

constexpr int kVerticesPerBand = 18;
const float kDarkRed = 78.0f / 255.0f;

class BungeeTest : public RopeTest {
 protected:
  void SetUp() override {
    RopeTest::SetUp();
    RenderStateStack::reset();
  }
  // A rope hanging from a grab to a candy below, taut and at rest.
  Rope* hangingRope(float candyDensity = 1.0f) {
    b2Body* candy = candyBall(1.0f, 2.0f);
    candy->GetFixtureList()->SetDensity(candyDensity);
    candy->ResetMassData();
    Rope* rope = makeRope(hook(1.0f, 1.0f), candy, 200.0f);
    step(120);
    return rope;
  }
  static float maxAlpha(const Bungee* bungee) {
    float most = 0.0f;
    for (const RGBAColor& c : bungee->getColors()) most = std::max(most, c.a);
    return most;
  }
};

}  // namespace

// A rope between two fixed hooks, stretched to a ratio of its nominal length.
TEST_F(BungeeTest, StretchedRopesThinAndRedden) {
  struct Case {
    float ratio;
    float halfWidth;
  };
  const Case cases[] = {{0.5f, 4.0f}, {1.0f, 4.0f}, {2.0f, 2.8909f}, {20.0f, 0.3159f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ratio);
    Rope* rope = makeRope(hook(1.0f, 1.0f), hook(1.0f + c.ratio * 0.5f, 1.0f), 100.0f);
    ASSERT_NE(rope, nullptr);
    Bungee* bungee = rope->getBungee();
    EXPECT_NEAR(bungee->halfWidth(), c.halfWidth, 1e-3f);
    bungee->build();
    const auto& v = bungee->getVertices();
    const auto& colors = bungee->getColors();
    ASSERT_EQ(v.size() % kVerticesPerBand, 0u);
    // The first band opens as wide as the half-width says.
    EXPECT_NEAR(std::hypot(v[0].x - v[14].x, v[0].y - v[14].y), 2.0f * c.halfWidth, 1e-3f);
    const float boost = std::log(std::clamp(c.ratio, 1.0f, 10.0f));
    EXPECT_NEAR(colors[2].r, kDarkRed + boost, 1e-4f);  // an inner corner
    EXPECT_NEAR(colors[2].a, 1.0f + boost, 1e-4f);
    EXPECT_EQ(colors[0].a, 0.0f);  // outer corners fade to nothing
  }
}

// A link is sampled three times along the curve; where the curve is flat over a link its three
// bands are drawn as one, so a curved rope keeps more bands than a straight one.
TEST_F(BungeeTest, BandsFollowTheCurveNotTheLength) {
  Rope* straight = makeRope(hook(1.0f, 1.0f), hook(1.0f, 1.1f), 30.0f);
  ASSERT_EQ(straight->getBodyCount(), 2);
  straight->getBungee()->build();
  EXPECT_EQ(straight->getBungee()->getVertices().size(), 1u * kVerticesPerBand);

  // Let go beside its hook, a rope swings in a curve.
  Rope* swinging = makeRope(hook(1.0f, 1.0f), candyBall(1.8f, 1.0f), 200.0f);
  step(5);
  Bungee* bungee = swinging->getBungee();
  bungee->build();
  const size_t links = static_cast<size_t>(swinging->getBodyCount() - 1);
  const size_t bands = bungee->getVertices().size() / kVerticesPerBand;
  EXPECT_GT(bands, links) << "the bend keeps its samples";
  EXPECT_LT(bands, 3 * links) << "the flat links are one band each";
  // Every band still starts where the one before it ended: the band's centre line is unbroken.
  const auto& v = bungee->getVertices();
  for (size_t b = 1; b < bands; ++b) {
    const Vector endBefore = (v[(b - 1) * kVerticesPerBand + 1] + v[(b - 1) * kVerticesPerBand + 17]) * 0.5f;
    const Vector start = (v[b * kVerticesPerBand] + v[b * kVerticesPerBand + 14]) * 0.5f;
    EXPECT_NEAR(start.x, endBefore.x, 1e-3f) << b;
    EXPECT_NEAR(start.y, endBefore.y, 1e-3f) << b;
  }
}

TEST_F(BungeeTest, HiddenPieceIsNotDrawn) {
  Rope* rope = hangingRope();
  const float cutY = 320.0f;
  ASSERT_TRUE(rope->cutBySegment(150.0f, cutY, 250.0f, cutY));
  Bungee* bungee = rope->getBungee();
  auto above = [&] {
    return std::count_if(bungee->getVertices().begin(), bungee->getVertices().end(),
                         [&](const Vector& v) { return v.y < cutY - 10.0f; });
  };
  bungee->build();
  EXPECT_GT(above(), 0);
  bungee->setHiddenPieces(true, false);
  bungee->build();
  EXPECT_FALSE(bungee->getVertices().empty());
  EXPECT_EQ(above(), 0);  // only the piece hanging from the candy
}

TEST_F(BungeeTest, PiecesFadeOut) {
  Rope* rope = hangingRope();
  ASSERT_TRUE(rope->cutBySegment(150.0f, 320.0f, 250.0f, 320.0f));
  Bungee* bungee = rope->getBungee();
  rope->update(1.0f);
  bungee->build();
  EXPECT_NEAR(maxAlpha(bungee), 0.5f, 0.05f);
  rope->update(0.9f);
  bungee->build();
  EXPECT_NEAR(maxAlpha(bungee), 0.05f, 0.01f);
}

TEST_F(BungeeTest, StrainingRopeIsStraightAndVanishesWhenCut) {
  // The strain is the last link's pull: heavy points make its spring carry a heavy candy.
  MasterGameDesign::instance().setDesign(U"ropeMaterialPoint_menu"_qs,
                                         attributes({{"shapeType", "circle"}, {"radius", "2"}, {"body_type", "dynamic"},
                                                     {"density", "1000"}, {"gravityScale", "1"}}));
  Rope* rope = hangingRope(200.0f);
  ASSERT_TRUE(rope->isStrained());
  Bungee* bungee = rope->getBungee();
  bungee->build();
  const int32_t links = rope->getBodyCount() - 1;
  EXPECT_EQ(bungee->getVertices().size(), static_cast<size_t>(links * kVerticesPerBand)) << "a band a link";
  const float x = rope->getAnchor(0).x;
  for (const Vector& v : bungee->getVertices()) EXPECT_NEAR(v.x, x, 8.0f);
  ASSERT_TRUE(rope->cutBySegment(150.0f, 320.0f, 250.0f, 320.0f));
  bungee->build();
  EXPECT_TRUE(bungee->getVertices().empty());
}

TEST_F(BungeeTest, BatchHoldsTheRopeUntilItDies) {
  RopeBatchDrawer& batch = RopeBatchDrawer::instance();
  const size_t before = batch.ropes.size();
  Rope* rope = Rope::create()->initWithBodies(world, hook(1.0f, 1.0f), hook(1.0f, 1.5f), 100.0f, {}, {});
  rope->addToBatchDrawer();
  ASSERT_EQ(batch.ropes.size(), before + 1);
  batch.ropes.back()->draw();
  EXPECT_EQ(batch.ropes.back()->ropeVertices().size(), rope->getBungee()->getVertices().size());
  EXPECT_FALSE(batch.ropes.back()->ropeVertices().empty());
  QvAutoreleasePool::drainAndRelease();
  EXPECT_EQ(batch.ropes.size(), before);
}
