#pragma once

// A loaded level with the bundle's element files of bombs, fireballs, flames and magnets and the
// sounds played kept, for the tests of the objects that act on other bodies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "game/level/scene/GameScene.h"
#include "game/level/model/GameState.h"
#include "game/resources/GameResourcesOnBundle.h"
#include "qvframework/core/MediaServices.h"
#include "qvframework/core/QvRandom.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "tests/game/level/LoadedLevelTest.h"

class PlayedSounds : public QvF::SoundService {
 public:
  void playSound(int32_t id, int32_t, float) override { played.push_back(id); }
  void suspend() override {}
  void resume() override {}
  int count(int32_t id) const {
    int n = 0;
    for (int32_t each : played) n += each == id ? 1 : 0;
    return n;
  }
  std::vector<int32_t> played;
};

class ActingTest : public LoadedLevelTest {
 protected:
  void SetUp() override {
    LoadedLevelTest::SetUp();
    resources = new GameResourcesOnBundle(KREL2_BUNDLE_DIR);
    // Atlases first: an element file takes its images' textures when it is read.
    resources->load({129, 155, 157, 177, 131, 12, 25, 27, 43, 15});
    sounds = new PlayedSounds();
    QvF::installSoundService(sounds);
    ScreenSizeMgr::instance().setDesignSize(640, 960);
    ScreenSizeMgr::instance().setScreenSize(640, 960);
    QvF::Random::seed(3);
    GameState::instance().reset();
  }
  void TearDown() override {
    QvF::installSoundService(nullptr);
    GameState::instance().reset();
    // The scene's objects go while the resources they came from still exist.
    LoadedLevelTest::TearDown();
    sounds->release();
    delete resources;
  }
  // The objects of one "Objects" layer; every node must load.
  void load(const std::string& objects) {
    LoadedLevelTest::load(objects);
    ASSERT_EQ(problems(), "");
  }
  int traced(const std::string& part) const {
    int n = 0;
    for (const std::string& line : traces) n += line.find(part) != std::string::npos ? 1 : 0;
    return n;
  }
  // A dynamic disc of radius r metres at (x, y) metres that gravity leaves alone.
  b2Body* floatingDisc(float x, float y, float r, float density = 1.0f) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(x, y);
    def.gravityScale = 0.0f;
    b2Body* body = scene->getWorld()->CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = r;
    body->CreateFixture(&circle, density);
    return body;
  }

  GameResourcesOnBundle* resources = nullptr;
  PlayedSounds* sounds = nullptr;
};
