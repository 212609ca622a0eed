/*
 * Checks a candy from its creation out of the "candy" design to its behaviour on a rope. The
 * fixture installs preferences and the design before a test makes a candy, because init builds the
 * body from the design and picks the skin from the purchase states. Later state changes reach the
 * candy through purchaseStateChanged, and a rope sets its body's damping.
 */
#include "game/level/Candy.h"

#include <gtest/gtest.h>

#include "game/level/MasterGameDesign.h"
#include "game/level/PhysicsUnits.h"
#include "game/store/ProductIds.h"
#include "game/store/PurchaseHelper.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvString.h"
#include "tests/game/level/RopeTestSupport.h"

namespace {

class CandyTest : public RopeTest {
 protected:
  void SetUp() override {
    RopeTest::SetUp();
    prefs = (new Preferences())->init();
    Preferences::sharedInstance = prefs;
    MasterGameDesign::instance().setDesign(
        U"candy"_qs, attributes({{"shapeType", "circle"}, {"radius", "15"}, {"body_type", "dynamic"}, {"density", "1"},
                                 {"gravityScale", "1"}, {"linearDamping", "0.25"}}));
  }
  void TearDown() override {
    // Each candy made was retained once, and these references are dropped before the base fixture
    // tears down. The shared preferences pointer is cleared before its object is released, so it
    // never points at a dead one.
    for (Candy* candy : candies) candy->release();
    candies.clear();
    Preferences::sharedInstance = nullptr;
    qvClear(prefs);
    RopeTest::TearDown();
  }
  Candy* candy(float x, float y) {
    Candy* made = Candy::create()->init(scene, x, y);
    if (made) candies.push_back(qvRetain(made));
    return made;
  }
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
  // 200 pixels make one metre, so (200, 300) becomes (1, 1.5).
  EXPECT_FLOAT_EQ(c->getBody()->GetPosition().x, 1.0f);
  EXPECT_FLOAT_EQ(c->getBody()->GetPosition().y, 1.5f);
  EXPECT_FLOAT_EQ(c->designLinearDamping, 0.25f);
  EXPECT_EQ(c->levitationTimer, -1.0f);
  world->Step(PhysicsUnits::kStep, 15, 30);
  c->update(PhysicsUnits::kStep);
  EXPECT_FLOAT_EQ(c->candyPosition().y, c->getBody()->GetPosition().y * 200.0f);
  // Without a design init returns null, which is why the helper retains only what was made.
  MasterGameDesign::instance().clear();
  EXPECT_EQ(candy(0.0f, 0.0f), nullptr);
}

TEST_F(CandyTest, ShowsTheActiveSkin) {
  struct Case {
    const char* name;
    std::vector<const char*> active;
    int32_t skin;
  };
  const Case cases[] = {{"none active: classic", {}, 0},
                        {"cane", {"candyskin3"}, 2},
                        {"the first active in order", {"candyskinred", "candyskin2"}, 1},
                        {"red", {"candyskinred"}, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Purchase states outlive a single case, so all skins go back to owned first; otherwise the
    // skin active in the last case could win again.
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
  // Only a candy skin turning active may change the picture: an owned skin and an active hat leave
  // it alone.
  c->purchaseStateChanged(U"candyskin4"_qs, PurchaseHelper::kOwned);
  EXPECT_EQ(c->skinKind(), 0);
  c->purchaseStateChanged(U"hat3"_qs, PurchaseHelper::kActive);
  EXPECT_EQ(c->skinKind(), 0);
  c->purchaseStateChanged(U"candyskin4"_qs, PurchaseHelper::kActive);
  EXPECT_EQ(c->skinKind(), 3);
  EXPECT_EQ(c->getView()->getChild(1), c->skin);
  // Still two children, so the new skin replaced the old one instead of being laid over it.
  EXPECT_EQ(c->getView()->childrenCount(), 2);
}

TEST_F(CandyTest, RopeDampsTheCandyWhileTaut) {
  // The candy starts 80 pixels below the hook on a rope of 200, so the rope is slack and the
  // damping is 0, not the design's 0.25. After 120 steps it has fallen far enough to pull the rope
  // taut, and the damping becomes 0.1.
  Candy* c = candy(200.0f, 280.0f);
  auto* grabObject = TestObject::create(world, SingleBodyObject::kPlain, hook(1.0f, 1.0f));
  Rope* rope = makeRope(grabObject->getBody(), c->getBody(), 200.0f);
  step(1);
  EXPECT_FALSE(rope->isTaut());
  EXPECT_EQ(c->getBody()->GetLinearDamping(), 0.0f);
  step(120);
  ASSERT_TRUE(rope->isTaut());
  EXPECT_FLOAT_EQ(c->getBody()->GetLinearDamping(), 0.1f);
  grabObject->release();
}
