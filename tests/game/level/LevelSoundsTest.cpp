// The level's sounds on a loaded level: contacts and rope cuts play through the sound service.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/level/GameScene.h"
#include "game/media/LoopedSounds.h"
#include "game/media/SoundMgr.h"
#include "game/media/UniversalSoundGenerator.h"
#include "qvframework/core/MediaServices.h"
#include "tests/game/level/LoadedLevelTest.h"

namespace {

class RecordingSounds : public QvF::SoundService {
 public:
  struct Played {
    int32_t id;
    float volume;
  };
  void playSound(int32_t id, int32_t, float volume) override { played.push_back({id, volume}); }
  void suspend() override {}
  void resume() override {}
  bool playedOneOf(const int32_t (&ids)[2]) const {
    for (const Played& sound : played) {
      if (sound.id == ids[0] || sound.id == ids[1]) return true;
    }
    return false;
  }
  std::vector<Played> played;
};

class LevelSoundsTest : public LoadedLevelTest {
 protected:
  void SetUp() override {
    LoadedLevelTest::SetUp();
    sounds = new RecordingSounds();
    QvF::installSoundService(sounds);
  }
  void TearDown() override {
    QvF::installSoundService(nullptr);
    LoadedLevelTest::TearDown();
    sounds->release();
  }
  RecordingSounds* sounds = nullptr;
};

constexpr int32_t kRopeCut[2] = {306, 308};  // the long and the short cut, first takes

}  // namespace

TEST_F(LevelSoundsTest, ACandyHittingTheFloorSoundsOnce) {
  // Dropped from 1.8 m above the floor it lands at about 6 m/s: one impact of the static family.
  load("<rectangle x=\"160\" y=\"440\" width=\"320\" height=\"20\" body_type=\"static\"/>"
       "<candy id=\"candy\" x=\"160\" y=\"235\"/>");
  step(120);
  int impacts = 0;
  float loudest = 0;
  for (const RecordingSounds::Played& sound : sounds->played) {
    if (sound.id == UniversalSoundGenerator::kStaticImpact[0] || sound.id == UniversalSoundGenerator::kStaticImpact[1]) {
      ++impacts;
      loudest = std::max(loudest, sound.volume);
    }
  }
  // The candy's small bounces are too soft to hear, and the landing's contacts make one sound.
  EXPECT_EQ(impacts, 1);
  EXPECT_NEAR(loudest, UniversalSoundGenerator::impactIntensity(6.0f), 0.2f);
}

TEST_F(LevelSoundsTest, ACutRopeSnaps) {
  load("<grab x=\"160\" y=\"60\" length=\"60\"/><candy id=\"candy\" x=\"160\" y=\"120\"/>");
  step(60);
  sounds->played.clear();
  scene->onTouchDown(220.0f, 180.0f, 0);
  scene->onTouchMove(420.0f, 180.0f, 0);
  ASSERT_FALSE(sounds->played.empty());
  // A candy's weight is no strain: the short cut plays, one of its two takes.
  const int32_t id = sounds->played[0].id;
  EXPECT_TRUE(id == kRopeCut[1] || id == kRopeCut[1] + 1) << id;
}

namespace {

// A sound manager that only counts how often every effect was stopped.
class StopCounter : public SoundMgr {
 public:
  void stopAllSounds() override { ++stops; }
  int stops = 0;
};

}  // namespace

// A level that ends (a restart, the next level) stops its effects and forgets its looping ones,
// so no hum of it plays on into the next.
TEST_F(LevelSoundsTest, ClearingALevelStopsItsEffectsAndForgetsItsLoops) {
  auto* counter = new StopCounter();
  QvF::installSoundService(counter);
  load("<candy id=\"candy\" x=\"160\" y=\"100\"/>");
  const int stopsAtLoad = counter->stops;
  loopedSounds().insert(302);
  load("<candy id=\"candy\" x=\"160\" y=\"100\"/>");
  EXPECT_EQ(counter->stops, stopsAtLoad + 1);
  EXPECT_TRUE(loopedSounds().empty());
  QvF::installSoundService(sounds);
  counter->release();
}
