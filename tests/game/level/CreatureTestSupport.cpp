#include "tests/game/level/CreatureTestSupport.h"

#include "tests/game/progress/AchievementTestSupport.h"

#include <gtest/gtest.h>

#include "game/level/model/MasterGameDesign.h"
#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/core/XmlDom.h"
#include "qvframework/visual/ScreenSizeMgr.h"

void CreatureTest::SetUp() {
  EngineTest::SetUp();
  // Level objects advance achievements, which keep their percents in the preferences.
  resetAchievementPercents();
  // The phone's screen: what leaves it leaves the level.
  ScreenSizeMgr& screen = ScreenSizeMgr::instance();
  screen.setDesignSize(640, 960);
  screen.setScreenSize(640, 960);
  GameScene::setTraceSink([this](const std::string& line) { traces.push_back(line); });
  scene = GameScene::create();
  scene->retain();
}

void CreatureTest::TearDown() {
  QvAutoreleasePool::drainAndRelease();
  scene->release();
  qvClear(document);
  GameScene::setTraceSink(nullptr);
  MasterGameDesign::instance().clear();
  EngineTest::TearDown();
}

void CreatureTest::load(const std::string& objects) {
  // The previous level's objects go with their world, as they would between frames.
  QvAutoreleasePool::drainAndRelease();
  const std::string text = "<map><layer name=\"Objects\">" + objects + "</layer></map>";
  qvClear(document);
  document = qvRetain(XMLDocument::create());
  ASSERT_TRUE(document->parseBytes(text.data(), text.size())) << text;
  scene->loadLevel(document->root);
}

void CreatureTest::frames(int count) {
  for (int i = 0; i < count; ++i) {
    scene->update(GameScene::kStepLength);
    QvAutoreleasePool::drainAndRelease();
  }
}

bool CreatureTest::traced(const std::string& part) const {
  for (const std::string& line : traces) {
    if (line.find(part) != std::string::npos) return true;
  }
  return false;
}
