/*
 * Exercises a candy against real physics and store state: its body comes from the "candy" design,
 * its skin from the product states, and its trail and damping from how it moves. The first fixture
 * supplies a design of its own and keeps the candies it makes alive until teardown, so tests can
 * use plain pointers. Tests push state in through the store, the body's transform or the candy's
 * position, run the updates, then read the result from the candy and its skin. The last test uses
 * the hero fixture instead, because it measures pictures from the loaded atlas.
 */
#include "game/level/objects/Candy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "game/level/objects/CandyElement.h"
#include "game/level/objects/StencilCandySkins.h"
#include "game/level/model/MasterGameDesign.h"
#include "game/level/physics/PhysicsUnits.h"
#include "game/store/ProductIds.h"
#include "game/store/PurchaseHelper.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvString.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ImageQuads.h"
#include "tests/game/level/HeroTestSupport.h"
#include "tests/game/level/RopeTestSupport.h"

namespace {

class CandyTest : public RopeTest {
 protected:
  // The design has to be in place before a candy is made, since init fails without one.
  void SetUp() override {
    RopeTest::SetUp();
    prefs = (new Preferences())->init();
    Preferences::sharedInstance = prefs;
    MasterGameDesign::instance().setDesign(
        U"candy"_qs, attributes({{"shapeType", "circle"}, {"radius", "15"}, {"body_type", "dynamic"}, {"density", "1"},
                                 {"gravityScale", "1"}, {"linearDamping", "0.25"}}));
  }
  // Candies are released before the base fixture tears down. The shared pointer is cleared before
  // prefs is released, so it never points at a freed object.
  void TearDown() override {
    for (Candy* candy : candies) candy->release();
    candies.clear();
    Preferences::sharedInstance = nullptr;
    qvClear(prefs);
    RopeTest::TearDown();
  }
  // Returns null when init fails, and nothing is then stored. Otherwise the fixture holds a
  // reference until TearDown, so callers must not release the candy themselves.
  Candy* candy(float x, float y) {
    Candy* made = Candy::create()->init(scene, x, y);
    if (made) candies.push_back(qvRetain(made));
    return made;
  }
  // Takes a short key and widens it to the full product identifier, the form in which candies
  // recognise a product.
  static void setSkinState(const char* key, int32_t state) {
    PurchaseHelper::setState(makeProductId(QvString::createWithStdString(key)), state, false);
  }

  std::vector<Candy*> candies;
  Preferences* prefs = nullptr;
};

}  // namespace

TEST_F(CandyTest, BodyFromTheDesign) {
  Candy* c = candy(200.0f, 300.0f);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->kind, SingleBodyObject::kCandy);
  // Pixels become world units at 200 to one: 200 / 200 = 1.0 across and 300 / 200 = 1.5 down.
  EXPECT_FLOAT_EQ(c->getBody()->GetPosition().x, 1.0f);
  EXPECT_FLOAT_EQ(c->getBody()->GetPosition().y, 1.5f);
  EXPECT_FLOAT_EQ(c->designLinearDamping, 0.25f);
  EXPECT_EQ(c->levitationTimer, -1.0f);
  world->Step(PhysicsUnits::kStep, 15, 30);
  c->update(PhysicsUnits::kStep);
  EXPECT_FLOAT_EQ(c->candyPosition().y, c->getBody()->GetPosition().y * 200.0f);
  // With the design gone, init has nothing to build a body from and gives null.
  MasterGameDesign::instance().clear();
  EXPECT_EQ(candy(0.0f, 0.0f), nullptr);
}

TEST_F(CandyTest, ShowsTheActiveSkin) {
  struct Case {
    const char* name;
    std::vector<const char*> active;
    int32_t skin;
  };
  // The expected number is the skin's place in the key order, not in the active list: candyskin2
  // (1) beats candyskinred (5) although it is listed second.
  const Case cases[] = {{"none active: classic", {}, 0},
                        {"cane", {"candyskin3"}, 2},
                        {"the first active in order", {"candyskinred", "candyskin2"}, 1},
                        {"red", {"candyskinred"}, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Product states outlive a case, so each one starts with no skin active; a leftover earlier
    // skin would win over the one under test.
    for (const char* key : Candy::kSkinKeys) setSkinState(key, PurchaseHelper::kOwned);
    for (const char* key : c.active) setSkinState(key, PurchaseHelper::kActive);
    Candy* made = candy(100.0f, 100.0f);
    EXPECT_EQ(made->skinKind(), c.skin);
    EXPECT_EQ(made->getView()->getChild(1), made->skin);
  }
}

TEST_F(CandyTest, SwapsSkinWhenOneBecomesActive) {
  Candy* c = candy(100.0f, 100.0f);
  ASSERT_EQ(c->skinKind(), 0);
  // The store writes states under full product identifiers; the candy hears every change.
  setSkinState("candyskin4", PurchaseHelper::kOwned);
  // Owning a skin is not enough to wear it.
  EXPECT_EQ(c->skinKind(), 0);
  setSkinState("hat3", PurchaseHelper::kActive);
  EXPECT_EQ(c->skinKind(), 0);
  c->purchaseStateChanged(U"candyskin4"_qs, PurchaseHelper::kActive);
  EXPECT_EQ(c->skinKind(), 0) << "a short key is no product";
  setSkinState("candyskin4", PurchaseHelper::kActive);
  EXPECT_EQ(c->skinKind(), 3);
  EXPECT_EQ(c->getView()->getChild(1), c->skin);
  // Still two children: the new skin replaces the old one rather than being stacked on it.
  EXPECT_EQ(c->getView()->childrenCount(), 2);
}

TEST_F(CandyTest, RopeDampsTheCandyWhileTaut) {
  Candy* c = candy(200.0f, 280.0f);
  auto* grabObject = TestObject::create(world, SingleBodyObject::kPlain, hook(1.0f, 1.0f));
  Rope* rope = makeRope(grabObject->getBody(), c->getBody(), 200.0f);
  step(1);
  EXPECT_FALSE(rope->isTaut());
  // The design's 0.25 does not reach the body; it is kept in designLinearDamping, and a slack rope
  // leaves the body at 0.
  EXPECT_EQ(c->getBody()->GetLinearDamping(), 0.0f);
  step(120);
  ASSERT_TRUE(rope->isTaut());
  EXPECT_FLOAT_EQ(c->getBody()->GetLinearDamping(), 0.1f);
  grabObject->release();
}

TEST_F(CandyTest, TrailTriangles) {
  struct Case {
    const char* name;
    int points;
    std::size_t vertices;
  };
  // Five points make four segments of 24 vertices, 96 in total, with one colour for each vertex.
  const Case cases[] = {{"no trail", 0, 0}, {"four points draw nothing", 4, 0}, {"five points: four segments", 5, 4 * 24}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Candy* moving = candy(100.0f, 100.0f);
    CandyElement* skin = moving->skin;
    for (int i = 0; i < c.points; ++i) {
      // Steps of 10 pixels keep each point more than a pixel from the newest, so none is dropped
      // and the count matches c.points.
      moving->x = 100.0f + 10.0f * static_cast<float>(i);
      skin->addTrailPoint(5.0f);
    }
    ASSERT_EQ(skin->trailPoints.size(), static_cast<std::size_t>(c.points));
    skin->buildGeometry();
    EXPECT_EQ(skin->trailVertices().size(), c.vertices);
    EXPECT_EQ(skin->trailColors().size(), c.vertices);
  }
}

TEST_F(CandyTest, TrailOfACandyAtRestFades) {
  Candy* resting = candy(100.0f, 100.0f);
  CandyElement* skin = resting->skin;
  skin->addTrailPoint(2.0f);
  skin->addTrailPoint(2.0f);  // not more than a pixel from the newest: no new point
  EXPECT_EQ(skin->trailPoints.size(), 1u);
  EXPECT_FLOAT_EQ(skin->trailPoints[0].life, 0.1f) << "slow candies leave short trails";
  resting->x += 5.0f;
  skin->addTrailPoint(5.0f);
  EXPECT_FLOAT_EQ(skin->trailPoints[1].life, 0.2f);
  // Points go from the oldest end only.
  skin->update(0.15f);
  // The lives were 0.1 and 0.2 s. After 0.15 s the first has run out and the second has 0.05 s
  // left, which the next 0.06 s uses up.
  EXPECT_EQ(skin->trailPoints.size(), 1u);
  skin->update(0.06f);
  EXPECT_TRUE(skin->trailPoints.empty()) << "gone within 0.2 s of the last move";
}

// Parts marked fixed keep their orientation in the scene while the candy turns.
TEST_F(CandyTest, FixedPartsKeepTheirOrientation) {
  setSkinState("candyskin3", PurchaseHelper::kActive);
  Candy* cane = candy(100.0f, 100.0f);
  ASSERT_EQ(cane->skinKind(), CandyElement::kCane);
  ASSERT_EQ(cane->skin->fixedParts.size(), 2u);
  // A non-zero angle matters: unturned, both rotations would be zero and the comparison would
  // prove nothing. The candy is updated before its skin so that the parts answer the new angle.
  cane->getBody()->SetTransform(cane->getBody()->GetPosition(), 0.5f);
  cane->update(0.0f);
  cane->skin->update(0.0f);
  for (BaseElement* part : cane->skin->fixedParts) EXPECT_FLOAT_EQ(part->rotation, -cane->rotation);
}

namespace {

using CandyLookTest = HeroTest;

// Every image under the element, with the scale it is drawn at in the scene.
void collectImages(BaseElement* element, float scale, std::vector<std::pair<Image*, float>>& found) {
  // The caller passes the scale with this element's own already included; the recursion multiplies
  // in each child's. The absolute value keeps mirrored parts, whose scaleX is negative, comparable
  // with the limits.
  if (!element) return;
  if (auto* image = dynamic_cast<Image*>(element)) found.emplace_back(image, scale);
  for (int32_t i = 0; i < element->childrenCount(); ++i) {
    BaseElement* child = element->getChild(i);
    if (child) collectImages(child, scale * std::fabs(child->scaleX), found);
  }
}

// Every picture of a candy, in every skin, is drawn about one texel a point, give or take the
// skins' own squash: a part cut small and stretched up to the candy shows blurred.
TEST_F(CandyLookTest, EveryPartIsDrawnAtItsOwnSize) {
  resources->load({CandyElement::kCandiesImage, ClassicCandyElement::kCandyEffects});
  load("");
  for (const char* key : Candy::kSkinKeys) {
    SCOPED_TRACE(key);
    // Leaves exactly one skin active, because the first active one in key order is shown and an
    // earlier one would hide the skin under test.
    for (const char* other : Candy::kSkinKeys) {
      PurchaseHelper::setState(makeProductId(QvString::createWithStdString(other)),
                               other == key ? PurchaseHelper::kActive : PurchaseHelper::kOwned, false);
    }
    Candy* made = candy(320.0f, 300.0f);
    ASSERT_NE(made, nullptr);
    made->update(0.0f);
    std::vector<std::pair<Image*, float>> images;
    collectImages(made->skin, std::fabs(made->getView()->scaleX * made->skin->scaleX), images);
    // Guards the loop below, which would pass without checking anything on an empty list.
    ASSERT_GE(images.size(), 2u);
    for (const auto& [image, scale] : images) {
      // The identifier holds the image resource above the low 16 bits and the quad's index within
      // them.
      const int32_t id = Image::getImageIdOf(image);
      SCOPED_TRACE("quad " + std::to_string(id & 0xFFFF));
      EXPECT_EQ(id >> 16, CandyElement::kCandiesImage);
      EXPECT_GE(scale, 0.75f);
      EXPECT_LE(scale, 1.1f);
    }
    // The ball still covers the body: half of the reference quad, drawn, is the candy's diameter.
    const float diameter = 2.0f * made->getBody()->GetFixtureList()->GetShape()->m_radius * PhysicsUnits::kPixelsPerMeter;
    const Vector quad = getQuadSize(makeImageId(CandyElement::kCandiesImage, 0));
    // The fixture's radius is in world units, so it is doubled and scaled to pixels before being
    // compared with the drawn ball, to within half a pixel.
    EXPECT_NEAR(Candy::kArtBallShare * quad.x * made->skin->scaleX, diameter, 0.5f);
  }
  // The magnet's glow around the candy, through its whole pulse.
  Candy* made = candy(320.0f, 300.0f);
  ASSERT_NE(made, nullptr);
  // A missing overlay gives null here, so the assertion reports it instead of the lookup crashing.
  BaseElement* glow = made->overlayElement() ? made->overlayElement()->getChildWithName(U"magnet_fx_glow"_qs) : nullptr;
  ASSERT_NE(glow, nullptr);
  // The scale is checked before each update, so the pulse's starting size is covered too.
  for (int step = 0; step < 60; ++step) {
    EXPECT_GE(glow->scaleX, 0.75f) << "step " << step;
    EXPECT_LE(glow->scaleX, 1.1f) << "step " << step;
    made->update(GameScene::kStepLength);
  }
}

}  // namespace
