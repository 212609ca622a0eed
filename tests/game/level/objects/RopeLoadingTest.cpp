// Ropes, grabs and the candy as a level file makes them, with the game's own designs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/level/objects/Candy.h"
#include "game/level/scene/GameScene.h"
#include "game/level/objects/Grab.h"
#include "game/level/objects/LwRecorder.h"
#include "game/level/model/MasterGameDesign.h"
#include "game/level/objects/Rope.h"
#include "game/level/physics/PhysicsUnits.h"
#include "qvframework/core/QvString.h"
#include "tests/game/level/LevelTestSupport.h"
#include "tests/game/level/LoadedLevelTest.h"

namespace {

using RopeLoadingTest = LoadedLevelTest;

// A wall with an id, a grab over the candy and a rope from the wall to the candy.
const char* kTwoRopes =
    "<circle id=\"wall\" x=\"100\" y=\"60\" radius=\"10\" body_type=\"static\"/>"
    "<grab x=\"160\" y=\"60\" length=\"30\"/>"
    "<candy id=\"candy\" x=\"160\" y=\"160\"/>"
    "<rope_instance body1_id=\"wall\" body2_id=\"candy\" length=\"40\" x_shift_1=\"5\" y_shift_1=\"0\"/>";

}  // namespace

TEST_F(RopeLoadingTest, RopesJoinTheObjectsTheirNodesName) {
  load(kTwoRopes);
  EXPECT_EQ(problems(), "");
  ASSERT_EQ(scene->getCandies().size(), 1u);
  ASSERT_EQ(scene->getGrabs().size(), 1u);
  Candy* candy = scene->getCandies()[0];
  Grab* grab = scene->getGrabs()[0];
  EXPECT_TRUE(candy->levelCandy);
  EXPECT_EQ(scene->getObjectById(U"candy"_qs), candy);
  // Level units are doubled into pixels.
  EXPECT_FLOAT_EQ(candy->getBody()->GetPosition().x * PhysicsUnits::kPixelsPerMeter, 320.0f);
  EXPECT_FLOAT_EQ(candy->getBody()->GetPosition().y * PhysicsUnits::kPixelsPerMeter, 320.0f);

  // The rope node's rope comes first, then the grab's; the recorder numbers them in that order.
  const std::vector<Rope*>& ropes = scene->getRopes();
  ASSERT_EQ(ropes.size(), 2u);
  Rope* fromNode = ropes[0];
  Rope* fromGrab = ropes[1];
  EXPECT_EQ(fromNode->getBody1(), dynamic_cast<SingleBodyObject*>(scene->getObjectById(U"wall"_qs))->getBody());
  EXPECT_EQ(fromNode->getBody2(), candy->getBody());
  EXPECT_FLOAT_EQ(fromNode->getLength(), 40.0f * 4.0f / PhysicsUnits::kPixelsPerMeter);
  // The shift moves the anchor on the wall by 2 x 5 pixels.
  EXPECT_FLOAT_EQ(fromNode->getAnchor(0).x, 210.0f);
  EXPECT_EQ(fromGrab->getBody1(), grab->getBody());
  EXPECT_EQ(fromGrab->getBody2(), candy->getBody());
  EXPECT_FLOAT_EQ(fromGrab->getLength(), 30.0f * 2.0f / PhysicsUnits::kPixelsPerMeter);
  EXPECT_EQ(grab->rope, fromGrab);
  EXPECT_EQ(fromNode->recorderIndex, 0);
  EXPECT_EQ(fromGrab->recorderIndex, 1);
  EXPECT_EQ(candy->recorderIndex, 2);
  EXPECT_EQ(fromNode->recordedRole(), RecordableObject::Role::kRope);
  EXPECT_EQ(candy->recordedRole(), RecordableObject::Role::kOther);

  // Loading again clears the level first: the same objects, nothing left over.
  load(kTwoRopes);
  EXPECT_EQ(scene->getRopes().size(), 2u);
  EXPECT_EQ(scene->getCandies().size(), 1u);
}

TEST_F(RopeLoadingTest, ImpossibleRopesAreRefusedOrMendedNamingTheirNode) {
  const char* candy = "<candy id=\"candy\" x=\"160\" y=\"200\"/>";
  const char* wall = "<circle id=\"wall\" x=\"100\" y=\"60\" radius=\"10\" body_type=\"static\"/>";
  struct Case {
    const char* name;
    std::string objects;
    const char* boneLength;  // "rope_design" replaced when set
    const char* problem;     // part of the load problem; "" none
    size_t ropes;
  };
  const Case cases[] = {
      {"unknown end", std::string(candy) + "<rope_instance body1_id=\"nowhere\" body2_id=\"candy\" length=\"40\"/>",
       nullptr, "node 2 <rope_instance> refused: \"body1_id\" \"nowhere\" names no object", 0},
      {"no ids", std::string(candy) + "<rope_instance length=\"40\"/>", nullptr,
       "node 2 <rope_instance> refused: \"body1_id\" (none) names no object", 0},
      {"both ends the same", std::string(candy) + "<rope_instance body1_id=\"candy\" body2_id=\"candy\" length=\"40\"/>",
       nullptr, "node 2 <rope_instance> refused: both ends name the same object", 0},
      {"length 0", std::string(wall) + candy + "<rope_instance body1_id=\"wall\" body2_id=\"candy\" length=\"0\"/>",
       nullptr, "node 3 <rope_instance> mended: rope length 0 px is too short", 1},
      {"huge length", std::string(wall) + candy + "<rope_instance body1_id=\"wall\" body2_id=\"candy\" length=\"1e9\"/>",
       nullptr, "node 3 <rope_instance> mended: rope length 4e+09 px needs more than 256 bodies", 1},
      {"bone_length 0 refuses the rope node",
       std::string(wall) + candy + "<rope_instance body1_id=\"wall\" body2_id=\"candy\" length=\"40\"/>", "0",
       "node 3 <rope_instance> refused: \"bone_length\" of \"rope_design\" is 0, must be positive", 0},
      {"bone_length -3 refuses the grab", std::string(candy) + "<grab x=\"160\" y=\"60\" length=\"30\"/>", "-3",
       "node 2 <grab> refused: \"bone_length\" of \"rope_design\" is -3", 0},
      {"grab of length 0", std::string(candy) + "<grab x=\"160\" y=\"60\" length=\"0\"/>", nullptr,
       "node 2 <grab> mended: rope length 0 px is too short", 1},
      {"a grab whose target is missing has no rope and no problem", "<grab x=\"160\" y=\"60\" length=\"30\"/>",
       nullptr, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(MasterGameDesign::instance().loadFromFolder(KREL2_BUNDLE_DIR "/maps"));
    if (c.boneLength) {
      MasterGameDesign::instance().setDesign(U"rope_design"_qs, attributes({{"bone_length", c.boneLength}}));
    }
    load(c.objects);
    if (*c.problem) {
      EXPECT_NE(problems().find(c.problem), std::string::npos) << problems();
    } else {
      EXPECT_EQ(problems(), "");
    }
    EXPECT_EQ(scene->getRopes().size(), c.ropes);
    for (Rope* rope : scene->getRopes()) EXPECT_LE(rope->getBodyCount(), Rope::kMaxBodies);

  }
}

TEST_F(RopeLoadingTest, AGrabWithoutATargetSaysWhereItIs) {
  // Whatever its position: a grab reads whole level units, also far off the screen.
  const std::pair<const char*, const char*> cases[] = {{"60", "120"}, {"60.25", "120"}, {"99999.5", "199998"}};
  for (const auto& [y, pixels] : cases) {
    load(std::string("<grab x=\"160\" y=\"") + y + "\" length=\"30\"/>");
    const std::string where = std::string("the grab at 320,") + pixels;
    ASSERT_FALSE(traces.empty()) << y;
    EXPECT_EQ(traces.back(), "level: " + where + " has no target \"candy\": no rope") << y;
  }
}

TEST_F(RopeLoadingTest, WithoutARopeDesignNoRopeIsMade) {
  MasterGameDesign::instance().clear();
  ASSERT_TRUE(MasterGameDesign::instance().loadFromFolder(KREL2_BUNDLE_DIR "/maps"));
  // Only the rope design goes: nothing divides by its missing bone.
  MasterGameDesign::instance().setDesign(U"rope_design"_qs, attributes({{"stretch_hertz", "3"}}));
  load(kTwoRopes);
  EXPECT_EQ(scene->getRopes().size(), 0u);
  EXPECT_NE(problems().find("node 4 <rope_instance> refused: \"bone_length\""), std::string::npos) << problems();
  EXPECT_NE(problems().find("node 2 <grab> refused"), std::string::npos) << problems();
  step(10);
}

// The candy on the grab's rope falls until the rope is taut and then hangs under the grab,
// stretched by its weight.
TEST_F(RopeLoadingTest, CandyHangsUnderTheGrab) {
  load("<grab x=\"160\" y=\"60\" length=\"60\"/><candy id=\"candy\" x=\"160\" y=\"120\"/>");
  ASSERT_EQ(scene->getRopes().size(), 1u);
  Rope* rope = scene->getRopes()[0];
  b2Body* candy = scene->getCandies()[0]->getBody();
  step(600);
  EXPECT_TRUE(rope->isTaut());
  EXPECT_LT(candy->GetLinearVelocity().Length(), 0.01f);
  EXPECT_NEAR(candy->GetPosition().x, 1.6f, 0.01f);
  const float stretch = rope->getCurrentLength() / rope->getLength();
  RecordProperty("stretch_ratio", std::to_string(stretch));
  // Taut, under the strain force, and stretched by a few percent at most.
  EXPECT_GT(stretch, 1.0f);
  EXPECT_LT(stretch, 1.1f);
  EXPECT_FALSE(rope->isStrained());
}
