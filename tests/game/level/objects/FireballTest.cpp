// Fireballs: wood catches fire and the fire runs through the joints; water puts a fireball out;
// a stopped fireball lets go of its ropes; what burns away leaves no one pointing at it.
#include "game/level/objects/Fireball.h"

#include <gtest/gtest.h>

#include "game/level/objects/GeneralPolygon.h"
#include "game/level/objects/Pin.h"
#include "game/level/objects/Rope.h"
#include "tests/game/level/ActingTestSupport.h"

namespace {

// Two planks, each pinned to the level at its outer end and pinned to the other in the middle;
// a third plank on a ledge of its own, jointed to nothing.
const std::string kBridge =
    "<rectangle id=\"left\" x=\"110\" y=\"250\" width=\"100\" height=\"10\" body_type=\"dynamic\" density=\"1\" "
    "gravityScale=\"1\"/>"
    "<rectangle id=\"right\" x=\"210\" y=\"250\" width=\"100\" height=\"10\" body_type=\"dynamic\" density=\"1\" "
    "gravityScale=\"1\"/>"
    "<pin x=\"65\" y=\"250\" pin_to_world=\"1\"/><pin x=\"160\" y=\"250\"/><pin x=\"255\" y=\"250\" pin_to_world=\"1\"/>"
    "<rectangle x=\"160\" y=\"430\" width=\"300\" height=\"20\" body_type=\"static\"/>"
    "<rectangle id=\"loose\" x=\"60\" y=\"410\" width=\"60\" height=\"10\" body_type=\"dynamic\" density=\"1\" "
    "gravityScale=\"1\"/>";

class FireballTest : public ActingTest {
 protected:
  Fireball* fireball(std::size_t i = 0) const { return scene->getActingObjects().getFireballs().at(i); }
  bool hasPolygon(const char* id) const { return scene->getObjectById(QvString::createWithStdString(id)) != nullptr; }
  // Steps until the fireball has left the burning state, at most a few seconds.
  void untilStopped(const Fireball* ball) {
    for (int i = 0; i < 300 && ball->getState() == Fireball::kBurning; ++i) step(1);
  }
};

TEST_F(FireballTest, WoodCatchesFireAndTheFireRunsThroughItsJoints) {
  load(kBridge + "<fireball x=\"220\" y=\"120\"/>");
  ASSERT_EQ(scene->getPins().size(), 3u);
  Fireball* ball = fireball();
  ball->retain();
  untilStopped(ball);
  EXPECT_EQ(ball->getState(), Fireball::kBurntOut);
  EXPECT_EQ(traced("fireball sets wood on fire"), 1);
  EXPECT_EQ(traced("burns"), 2);  // the right plank, then the left one through the middle pin
  EXPECT_EQ(sounds->count(Fireball::kSoundBurn), 1);
  // Both fade for 0.1 s and go; their pins go with their joints.
  step(8);
  EXPECT_FALSE(hasPolygon("left"));
  EXPECT_FALSE(hasPolygon("right"));
  EXPECT_TRUE(hasPolygon("loose"));
  EXPECT_EQ(scene->getDynamicPolygons().size(), 1u);
  EXPECT_TRUE(scene->getPins().empty());
  // The fireball stopped where it was and burns out.
  EXPECT_EQ(ball->getBody()->GetType(), b2_staticBody);
  step(60);
  EXPECT_EQ(ball->getState(), Fireball::kFinished);
  EXPECT_TRUE(scene->getActingObjects().getFireballs().empty());
  ball->release();
}

TEST_F(FireballTest, FlamesCoverTheBurningPiece) {
  struct Case {
    const char* what;
    std::string node;
    const char* traced;
  };
  const Case cases[] = {
      {"a disc: one in the middle and five around it", "<circle x=\"160\" y=\"200\" radius=\"20\" body_type=\"dynamic\" density=\"1\"/>",
       "polygon at (320.0, 400.0) burns with 6 flames"},
      {"a plank 200 x 20 px: cells of 50 px, every other one", "<rectangle x=\"160\" y=\"200\" width=\"100\" height=\"10\" "
       "body_type=\"dynamic\" density=\"1\"/>", "burns with 2 flames"},
      {"a board 200 x 100 px: a chequer of 4 x 2 cells", "<rectangle x=\"160\" y=\"200\" width=\"100\" height=\"50\" "
       "body_type=\"dynamic\" density=\"1\"/>", "burns with 4 flames"},
      {"a small block still gets one", "<rectangle x=\"160\" y=\"200\" width=\"10\" height=\"10\" body_type=\"dynamic\" "
       "density=\"1\"/>", "burns with 1 flames"},
      {"an invisible free polygon burns without flames", "<polygon x=\"160\" y=\"200\" polygon=\"20,0,20,20\" "
       "body_type=\"dynamic\" density=\"1\"/>", "burns with 0 flames"},
  };
  for (const Case& c : cases) {
    load(c.node);
    GeneralPolygon* piece = scene->getDynamicPolygons().at(0);
    piece->burnByFireball();
    piece->burnByFireball();  // once only
    EXPECT_EQ(traced("burns"), 1) << c.what;
    EXPECT_EQ(traced(c.traced), 1) << c.what;
    EXPECT_TRUE(piece->isBurning()) << c.what;
    step(4);
    EXPECT_LT(piece->color.a, 0.5f) << c.what;  // fading over 0.1 s
    step(4);
    EXPECT_TRUE(scene->getDynamicPolygons().empty()) << c.what;
  }
}

TEST_F(FireballTest, StaticWallsNeverCatchFire) {
  load("<rectangle x=\"160\" y=\"430\" width=\"300\" height=\"20\" body_type=\"static\"/>"
       "<fireball x=\"160\" y=\"380\"/>");
  step(180);
  EXPECT_EQ(fireball()->getState(), Fireball::kBurning);
  EXPECT_EQ(fireball()->getBody()->GetType(), b2_dynamicBody);
  EXPECT_EQ(traced("burns"), 0);
}

TEST_F(FireballTest, TwoPlanksTouchedAtOnceOnlyTheFirstBurns) {
  // Two planks on the floor, 2 units apart, and the fireball dropping onto the gap.
  load("<rectangle x=\"160\" y=\"430\" width=\"300\" height=\"20\" body_type=\"static\"/>"
       "<rectangle x=\"125\" y=\"415\" width=\"50\" height=\"10\" body_type=\"dynamic\" density=\"1\" gravityScale=\"1\"/>"
       "<rectangle x=\"177\" y=\"415\" width=\"50\" height=\"10\" body_type=\"dynamic\" density=\"1\" gravityScale=\"1\"/>"
       "<fireball x=\"151\" y=\"300\"/>");
  untilStopped(fireball());
  step(10);
  EXPECT_EQ(traced("burns"), 1);
  EXPECT_EQ(scene->getDynamicPolygons().size(), 1u);
}

TEST_F(FireballTest, WaterPutsOutOnlyABurningFireball) {
  struct Case {
    const char* what;
    bool ignitedFirst;
    int dips;
    Fireball::State state;
    int drownSounds;
  };
  const Case cases[] = {
      {"a burning fireball is put out", false, 1, Fireball::kPutOut, 1},
      {"once: more frames under water change nothing", false, 3, Fireball::kPutOut, 1},
      {"one that set wood on fire plays no drowning", true, 1, Fireball::kBurntOut, 0},
  };
  for (const Case& c : cases) {
    load("<rectangle x=\"160\" y=\"250\" width=\"100\" height=\"10\" body_type=\"dynamic\" density=\"1\"/>"
         "<fireball x=\"160\" y=\"100\"/>");
    sounds->played.clear();
    Fireball* ball = fireball();
    if (c.ignitedFirst) untilStopped(ball);
    for (int i = 0; i < c.dips; ++i) ball->onEnterWater();
    EXPECT_EQ(ball->getState(), c.state) << c.what;
    EXPECT_EQ(sounds->count(Fireball::kSoundDrown), c.drownSounds) << c.what;
    EXPECT_FALSE(ball->isInWater()) << c.what;
    EXPECT_TRUE(ball->getBody()->GetFixtureList()->IsSensor()) << c.what;
    step(1);
    EXPECT_EQ(ball->getBody()->GetType(), b2_staticBody) << c.what;
  }
}

TEST_F(FireballTest, AStoppedFireballLetsGoOfItsRopesOnce) {
  load("<rectangle id=\"hook\" x=\"160\" y=\"40\" width=\"10\" height=\"10\" body_type=\"static\"/>"
       "<fireball id=\"ball\" x=\"160\" y=\"120\"/>"
       "<rope_instance body1_id=\"hook\" body2_id=\"ball\" length=\"20\"/>");
  Fireball* ball = fireball();
  ASSERT_EQ(ball->getRopes().size(), 1u);
  Rope* rope = scene->getRopes().at(0);
  ASSERT_EQ(rope->getBody2(), ball->getBody());
  step(10);
  ball->onEnterWater();
  step(1);
  EXPECT_TRUE(ball->getRopes().empty());
  EXPECT_NE(rope->getBody2(), ball->getBody());
  EXPECT_EQ(ball->getBody()->GetType(), b2_staticBody);
  // Cutting the rope now reaches the fireball no more, and a rope made now is not kept.
  const b2Vec2 at = ball->getBody()->GetPosition();
  rope->cut(320, 160, 1);
  ball->onRopeAttached(rope);
  EXPECT_TRUE(ball->getRopes().empty());
  step(5);
  EXPECT_EQ(ball->getBody()->GetPosition(), at);
}

TEST_F(FireballTest, ACutRopeLeavesTheList) {
  load("<rectangle id=\"hook\" x=\"160\" y=\"40\" width=\"10\" height=\"10\" body_type=\"static\"/>"
       "<fireball id=\"ball\" x=\"160\" y=\"120\"/>"
       "<rope_instance body1_id=\"hook\" body2_id=\"ball\" length=\"20\"/>"
       "<rope_instance body1_id=\"hook\" body2_id=\"ball\" length=\"25\"/>");
  Fireball* ball = fireball();
  ASSERT_EQ(ball->getRopes().size(), 2u);
  Rope* first = scene->getRopes().at(0);
  first->cut(320, 160, 1);
  ASSERT_EQ(ball->getRopes().size(), 1u);
  EXPECT_EQ(ball->getRopes().front(), scene->getRopes().at(1));
  step(30);
  EXPECT_EQ(ball->getState(), Fireball::kBurning);
}

TEST_F(FireballTest, APlankBurntAwayUnderAWorldPinLeavesThePinOnlyLiveJoints) {
  // A motor pin fastening three crossed planks to the level (three pieces: no joint between
  // them, so the fire does not spread): one plank burns away; the pin keeps the others' joints,
  // and the trigger's motor switch must not reach the freed one.
  load("<rectangle x=\"160\" y=\"200\" width=\"100\" height=\"10\" body_type=\"dynamic\" density=\"1\"/>"
       "<rectangle x=\"160\" y=\"200\" width=\"10\" height=\"100\" body_type=\"dynamic\" density=\"1\"/>"
       "<rectangle x=\"160\" y=\"200\" width=\"100\" height=\"10\" angle=\"45\" body_type=\"dynamic\" density=\"1\"/>"
       "<pin x=\"160\" y=\"200\" pin_to_world=\"1\" enable_motor=\"1\" motor_speed=\"1\" max_force=\"10\"/>");
  Pin* pin = scene->getPins().at(0);
  ASSERT_EQ(pin->getWorldJoints().size(), 3u);
  // A piece whose joint is not the pin's own (the last one made).
  GeneralPolygon* burnt = nullptr;
  for (GeneralPolygon* piece : scene->getDynamicPolygons()) {
    if (piece->getBody() != pin->getJoint()->GetBodyB()) burnt = piece;
  }
  ASSERT_NE(burnt, nullptr);
  burnt->burnByFireball();
  step(10);
  EXPECT_EQ(scene->getDynamicPolygons().size(), 2u);
  ASSERT_EQ(scene->getPins().size(), 1u);
  ASSERT_EQ(pin->getWorldJoints().size(), 2u);
  EXPECT_EQ(pin->getWorldJoints().back(), pin->getJoint());
  EXPECT_TRUE(pin->isMotorOn());
  pin->stopMotor();
  EXPECT_FALSE(pin->isMotorOn());
}

TEST_F(FireballTest, TheLoaderEntersFireballsAndRefusesOnesWithoutABody) {
  load("<fireball id=\"ball\" x=\"100\" y=\"100\" angle=\"30\"/>");
  ASSERT_EQ(scene->getActingObjects().getFireballs().size(), 1u);
  EXPECT_EQ(scene->getObjectById(U"ball"_qs), fireball());
  EXPECT_EQ(fireball()->kind, SingleBodyObject::kFireball);
  EXPECT_NEAR(fireball()->getBody()->GetPosition().x, 1.0f, 1e-5f);
  EXPECT_NEAR(fireball()->rotation, 30.0f, 1e-3f);
  EXPECT_EQ(fireball()->recorderIndex, 0);
  MasterGameDesign::instance().setDesign(U"fireball"_qs, QvDictionary::create());
  XMLDocument* document = levelDocument("<fireball x=\"100\" y=\"100\"/>");
  scene->loadLevel(document->root);
  ASSERT_EQ(scene->getLoadProblems().size(), 1u);
  EXPECT_NE(scene->getLoadProblems()[0].find("node 1 <fireball> refused"), std::string::npos);
  EXPECT_TRUE(scene->getActingObjects().getFireballs().empty());
}

TEST_F(FireballTest, ClearingTheLevelWhileWoodBurns) {
  load(kBridge + "<fireball x=\"220\" y=\"120\"/>");
  untilStopped(fireball());
  step(3);
  load(kBridge);
  step(20);
  EXPECT_EQ(scene->getDynamicPolygons().size(), 3u);
}

}  // namespace
