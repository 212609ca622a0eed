/*
 * Loads level text into a real scene and steps it, as the base for tests that need a whole level.
 * SetUp installs the screen size, preferences and designs before it creates the scene, and
 * TearDown removes them after the scene is released. A test calls load first, then step, and reads
 * the results from the scene, problems or traces.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/level/scene/GameScene.h"
#include "game/level/model/MasterGameDesign.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/core/XmlDom.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "tests/game/level/LevelTestSupport.h"
#include "tests/support/TestSupport.h"

// A scene on the phone's screen that loads level text with the bundle's own master design, a
// fresh player's preferences and the scene's trace kept.
class LoadedLevelTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // What leaves the phone's screen leaves the level.
    ScreenSizeMgr& screen = ScreenSizeMgr::instance();
    screen.setDesignSize(640, 960);
    screen.setScreenSize(640, 960);
    prefs = (new Preferences())->init();
    Preferences::sharedInstance = prefs;
    ASSERT_TRUE(MasterGameDesign::instance().loadFromFolder(KREL2_BUNDLE_DIR "/maps"));
    GameScene::setTraceSink([this](const std::string& line) { traces.push_back(line); });
    scene = GameScene::create();
    scene->retain();
  }
  void TearDown() override {
    scene->release();
    // Autoreleased objects die here, while the designs and preferences are still in place.
    QvAutoreleasePool::drainAndRelease();
    GameScene::setTraceSink(nullptr);
    MasterGameDesign::instance().clear();
    Preferences::sharedInstance = nullptr;
    qvClear(prefs);
    EngineTest::TearDown();
  }
  void load(const std::string& objects) {
    XMLDocument* document = levelDocument(objects);
    ASSERT_NE(document, nullptr) << objects;
    // Emptied after the parse but before the load, so the traces describe the latest level,
    // including its loading.
    traces.clear();
    scene->loadLevel(document->root);
  }
  std::string problems() const {
    std::string all;
    // One problem per line; an empty result means that the level loaded without any.
    for (const std::string& line : scene->getLoadProblems()) all += line + "\n";
    return all;
  }
  void step(int frames) {
    for (int i = 0; i < frames; ++i) scene->update(GameScene::kStepLength);
  }

  GameScene* scene = nullptr;
  Preferences* prefs = nullptr;
  std::vector<std::string> traces;
};
