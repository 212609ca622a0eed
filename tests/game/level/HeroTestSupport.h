#pragma once

// A level scene on the build's bundle with the hero's, the star's and the fruits' element files
// and the bundle's master design, for the tests of the objects that decide and count the level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/level/objects/Candy.h"
#include "game/level/objects/Chompel.h"
#include "game/level/scene/GameScene.h"
#include "game/level/model/GameState.h"
#include "game/level/model/MasterGameDesign.h"
#include "game/level/physics/PhysicsUnits.h"
#include "tests/game/progress/AchievementTestSupport.h"
#include "game/progress/Missions.h"
#include "game/resources/GameResourcesOnBundle.h"
#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/core/QvRandom.h"
#include "qvframework/core/XmlDom.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "tests/game/level/LevelTestSupport.h"

// The design screen (640 x 960) and the bundle's master design, with a candy design of our own
// when the bundle has none.
inline bool useDesignScreenAndBundleDesigns() {
  ScreenSizeMgr::instance().setDesignSize(640, 960);
  ScreenSizeMgr::instance().setScreenSize(640, 960);
  if (!MasterGameDesign::instance().loadFromFolder(std::string(KREL2_BUNDLE_DIR) + "/maps")) return false;
  if (!MasterGameDesign::instance().getDesign(U"candy"_qs)) {
    MasterGameDesign::instance().setDesign(U"candy"_qs, attributes({{"shapeType", "circle"}, {"radius", "15"},
                                                                    {"body_type", "dynamic"}, {"density", "1"},
                                                                    {"gravityScale", "1"}}));
  }
  return true;
}

class HeroTest : public EngineTest, public GameSceneDelegate {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    resources = new GameResourcesOnBundle(KREL2_BUNDLE_DIR);
    resources->load({Chompel::kAnimationResource, Chompel::kParticlesResource, 95, 30});
    ASSERT_TRUE(useDesignScreenAndBundleDesigns());
    QvF::Random::seed(3);
    GameState::instance().reset();
    resetAchievementPercents();
    Missions::Manager::instance().listener = [this](const Missions::Event& event) { missionEvents.push_back(event); };
    GameScene::setTraceSink([this](const std::string& line) { traces.push_back(line); });
    scene = GameScene::create();
    scene->retain();
    scene->delegate = this;
  }
  void TearDown() override {
    QvAutoreleasePool::drainAndRelease();
    scene->delegate = nullptr;
    scene->release();
    GameScene::setTraceSink(nullptr);
    Missions::Manager::instance().listener = nullptr;
    resetAchievementPercents();
    MasterGameDesign::instance().clear();
    GameState::instance().reset();
    delete resources;
    EngineTest::TearDown();
  }

  // Loads a level of these objects (level units) over a floor at the bottom of the screen. As
  // between the frames of the game, the previous level's objects are owned by the scene alone.
  void load(const std::string& objects) {
    QvAutoreleasePool::drainAndRelease();
    const std::string text = "<map><layer name=\"Objects\"><gameDesign id=\"level_design\" location=\"forest\"/>"
                             "<rectangle x=\"160\" y=\"470\" width=\"320\" height=\"20\"/>" +
                             objects + "</layer></map>";
    document = XMLDocument::create();
    ASSERT_TRUE(document->parseBytes(text.data(), text.size()));
    scene->loadLevel(document->root);
    ASSERT_TRUE(scene->getLoadProblems().empty());
  }
  Chompel* hero() const { return dynamic_cast<Chompel*>(scene->getObjectById(U"chompel"_qs)); }
  // A candy of the scene at (x, y) in scene pixels.
  Candy* candy(float x, float y) {
    Candy* made = Candy::create()->init(scene, x, y);
    EXPECT_NE(made, nullptr);
    if (made) scene->addChild(made);
    return made;
  }
  void frames(int n) {
    for (int i = 0; i < n && !ended; ++i) scene->update(GameScene::kStepLength);
  }
  // Steps until the condition holds or the frames run out; true when it held.
  template <class Condition>
  bool stepUntil(Condition condition, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (condition()) return true;
      scene->update(GameScene::kStepLength);
    }
    return condition();
  }

  // The first element of the type anywhere in the element's tree (effects sit in layers).
  template <class T>
  static T* findIn(BaseElement* element) {
    if (T* found = dynamic_cast<T*>(element)) return found;
    for (int32_t i = 0; i < element->childrenCount(); ++i) {
      BaseElement* child = element->getChild(i);
      if (T* found = child ? findIn<T>(child) : nullptr) return found;
    }
    return nullptr;
  }
  // The mission events of one id sent so far.
  std::vector<Missions::Event> missions(int32_t id) const {
    std::vector<Missions::Event> found;
    for (const Missions::Event& event : missionEvents) {
      if (event.id == id) found.push_back(event);
    }
    return found;
  }

  void onLevelEnded(bool won) override {
    if (ended) return;
    ended = true;
    this->won = won;
    endTime = scene->getLevelTime();
  }

  GameResourcesOnBundle* resources = nullptr;
  GameScene* scene = nullptr;
  XMLDocument* document = nullptr;
  std::vector<std::string> traces;
  std::vector<Missions::Event> missionEvents;
  bool ended = false;
  bool won = false;
  float endTime = 0;
};
