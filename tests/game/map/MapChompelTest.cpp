// The map hero's walk: what the map screen is told and when, the arc of the jump and its sounds.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/map/LevelNode.h"
#include "game/map/MapChompelController.h"
#include "qvframework/visual/FlashAnimation.h"
#include "qvframework/visual/Timeline.h"
#include "qvframework/visual/Track.h"
#include "tests/game/map/MapTestSupport.h"

namespace {

using ::testing::ElementsAre;

const char kRoad[] =
    "<map width=\"2000\"/>"
    "<level id=\"1-1\" x=\"100\" y=\"200\" children=\"1-2\"/>"
    "<level id=\"1-2\" x=\"200\" y=\"150\" children=\"p1\"/>"
    "<point id=\"p1\" x=\"300\" y=\"250\" children=\"1-3,1-21\"/>"
    "<level id=\"1-3\" x=\"400\" y=\"300\"/>"
    "<level id=\"1-21\" x=\"300\" y=\"400\"/>"
    "<level id=\"9-9\" x=\"900\" y=\"10\"/>";

struct Recorder : MapChompelControllerDelegate {
  void onChompelPassNode(MapChompel* hero, GraphNode* node) override {
    log.push_back("pass " + node->getId() + (hero->isMoving() ? " moving" : ""));
    if (node->getId() == stopAt && controller) controller->setFinished();
  }
  void onChompelFinishMovingToNode(MapChompel*, LevelNode* node) override {
    log.push_back("arrived " + (node ? node->getId() : std::string("-")));
  }
  std::vector<std::string> log;
  std::string stopAt;
  MapChompelController* controller = nullptr;
};

class MapChompelTest : public MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    map = &mapOf(kRoad);
    hero = MapChompel::createOn(map->getNode("1-1"));
    // The test bundle has no hero file: its four jump parts last 0.1 s each here.
    for (int32_t part = 0; part < 4; ++part) {
      Timeline* timeline = Timeline::createWithMaxKeyFrames(2);
      timeline->addKeyFrame(0.1f, keyFrameType(TRACK_POSITION), 0, 0);
      hero->getAnimation()->addTimelineAt(timeline, part);
    }
    controller = std::make_unique<MapChompelController>(hero);
    controller->setDelegate(&recorder);
    recorder.controller = controller.get();
  }
  void TearDown() override {
    controller.reset();
    map->releaseAllElements();
    MapTest::TearDown();
  }
  void runJump() {
    for (int i = 0; i < 200 && hero->isMoving(); ++i) hero->update(1.0f / 60);
  }
  std::vector<std::string> sounds() const {
    std::vector<std::string> found;
    for (const std::string& line : MapSeams::calls()) {
      if (line.rfind("sound ", 0) == 0) found.push_back(line);
    }
    return found;
  }
  Vector apexOfJump() const {
    const KeyFrame* apex = hero->getTimeline(0)->getTrack(TRACK_POSITION)->keyFrameAt(2);
    return {apex->values[0], apex->values[1]};
  }

  MapStructure* map = nullptr;
  MapChompel* hero = nullptr;
  std::unique_ptr<MapChompelController> controller;
  Recorder recorder;
};

TEST_F(MapChompelTest, ReportsEveryNodeAtOnceAndJumpsWhileTheTargetIsReported) {
  controller->moveTo(map->getNode("1-3"));
  EXPECT_THAT(recorder.log, ElementsAre("pass 1-1", "pass 1-2", "pass p1", "pass 1-3 moving"));
  EXPECT_TRUE(controller->isFinished());
  EXPECT_EQ(hero->getCurrentNode(), map->getNode("1-3"));
  EXPECT_THAT(sounds(), ElementsAre("sound 346"));

  runJump();
  EXPECT_FALSE(hero->isMoving());
  EXPECT_THAT(recorder.log.back(), "arrived 1-3");
  // Landing on a level: the landing sound and the target's marker.
  EXPECT_THAT(sounds(), ElementsAre("sound 346", "sound 345"));
  const Vector end = map->getNode("1-3")->getElementPosition();
  EXPECT_FLOAT_EQ(hero->x, end.x);
  EXPECT_FLOAT_EQ(hero->y, end.y);
  EXPECT_EQ(hero->getTargetNode(), nullptr);
}

TEST_F(MapChompelTest, TheApexIsHalfwayAndSeventyFiveAboveTheHigherEnd) {
  // Up: 1-1 (y 400) to 1-2 (y 300); the higher end is the target.
  controller->moveTo(map->getNode("1-2"));
  const Vector start = map->getNode("1-1")->getElementPosition();
  Vector target = map->getNode("1-2")->getElementPosition();
  EXPECT_FLOAT_EQ(apexOfJump().x, start.x + (target.x - start.x) * 0.5f);
  EXPECT_FLOAT_EQ(apexOfJump().y, target.y - 75);
  runJump();

  // Down: 1-2 (y 300) to 1-3 (y 600); the higher end is the start.
  controller->moveTo(map->getNode("1-3"));
  const Vector from = target;
  target = map->getNode("1-3")->getElementPosition();
  EXPECT_FLOAT_EQ(apexOfJump().x, from.x + (target.x - from.x) * 0.5f);
  EXPECT_FLOAT_EQ(apexOfJump().y, from.y - 75);
}

TEST_F(MapChompelTest, AWalkEndsAtOnceWithoutARoadOrWithTheTargetUnderTheHero) {
  // The target where the hero stands: arrival at once, without jump or sound.
  controller->moveTo(map->getNode("1-1"));
  EXPECT_THAT(recorder.log, ElementsAre("arrived 1-1", "pass 1-1"));
  EXPECT_FALSE(hero->isMoving());
  EXPECT_TRUE(sounds().empty());

  // No road between the nodes: nothing is reported and the hero stays.
  recorder.log.clear();
  controller->moveTo(map->getNode("9-9"));
  EXPECT_TRUE(recorder.log.empty());
  EXPECT_TRUE(controller->isFinished());
  EXPECT_FALSE(hero->isMoving());
  EXPECT_EQ(hero->getCurrentNode(), map->getNode("1-1"));
}

TEST_F(MapChompelTest, TheMapScreenCanStopAWalkAndResumeIt) {
  recorder.stopAt = "1-2";
  controller->moveTo(map->getNode("1-3"));
  EXPECT_THAT(recorder.log, ElementsAre("pass 1-1", "pass 1-2"));
  EXPECT_FALSE(hero->isMoving());
  controller->resume();
  EXPECT_THAT(recorder.log, ElementsAre("pass 1-1", "pass 1-2", "pass p1", "pass 1-3 moving"));
  // A jump to a node that is not a level plays only the take-off sound.
  runJump();
  MapSeams::calls().clear();
  controller->moveTo(map->getNode("p1"));
  runJump();
  EXPECT_THAT(sounds(), ElementsAre("sound 346"));
}

}  // namespace
