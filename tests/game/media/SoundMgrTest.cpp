#include "game/media/SoundMgr.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <thread>

#include "game/media/LoopedSounds.h"
#include "game/media/MovieMgr.h"
#include "game/media/OALSound.h"
#include "game/media/SoundMgrImpl.h"
#include "qvframework/core/MainThread.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvString.h"
#include "tests/game/media/FakeAudioBackend.h"
#include "tests/support/TestSupport.h"

namespace {

using State = AudioBackend::SourceState;

constexpr int32_t kClick = 10, kPop = 11, kChime = 12, kMenuMusic = 20, kGameMusic = 21, kImage = 30;

// Kinds and loaded sounds by id, as the resource manager would answer.
class TestSounds : public SoundResources {
 public:
  int32_t kindOf(int32_t id) const override {
    const auto it = kinds.find(id);
    return it == kinds.end() ? -1 : it->second;
  }
  OALSound* loadedSound(int32_t id) const override {
    const auto it = loaded.find(id);
    return it == loaded.end() ? nullptr : it->second;
  }
  std::map<int32_t, int32_t> kinds;
  std::map<int32_t, OALSound*> loaded;
};

class SoundMgrTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    preferences = (new Preferences())->init();
    preferences->setInt(SoundMgr::defaultAudioState(), U"AUDIO_STATE"_qs, false);
    movies = (new MovieMgr())->init();
  }
  void TearDown() override {
    qvClear(manager);
    for (auto& [id, sound] : sounds) sound->release();
    movies->release();
    preferences->release();
    SoundMgr::sourceCount = 36;
    EngineTest::TearDown();
  }

  // A manager on the fake mixer knowing three effects (one of kind 4) and two musics, all loaded.
  SoundMgr* make(int32_t channels = 36) {
    SoundMgr::sourceCount = channels;
    auto resources = std::make_unique<TestSounds>();
    const std::pair<int32_t, int32_t> kinds[] = {{kClick, 2}, {kPop, 2}, {kChime, 4}, {kMenuMusic, 3}, {kGameMusic, 3}};
    for (const auto& [id, kind] : kinds) {
      resources->kinds[id] = kind;
      if (!sounds.count(id)) {
        auto* sound = new OALSound();
        sound->init();
        sound->bufferId = fake.backend.createBuffer();
        sounds[id] = sound;
      }
      resources->loaded[id] = sounds[id];
    }
    resources->kinds[kImage] = 0;
    manager = (new SoundMgr())->initWith(&fake.backend, std::move(resources), preferences, movies);
    return manager;
  }
  // The source of a channel.
  FakeAudioBackend::Source& channel(int i) { return fake.backend.at(manager->impl->sources[i].source); }
  uint32_t bufferOf(int32_t id) { return sounds[id]->bufferId; }
  // Channels whose source plays the sound.
  std::vector<int> playing(int32_t id) {
    std::vector<int> out;
    for (int i = 0; i < static_cast<int>(manager->impl->sources.size()); ++i) {
      if (channel(i).buffer == bufferOf(id) && channel(i).state == State::kPlaying) out.push_back(i);
    }
    return out;
  }
  int32_t storedState() { return preferences->getInt(U"AUDIO_STATE"_qs); }

  InstalledFakeAudio fake;
  Preferences* preferences = nullptr;
  MovieMgr* movies = nullptr;
  SoundMgr* manager = nullptr;
  std::map<int32_t, OALSound*> sounds;
};

TEST_F(SoundMgrTest, StateBitsFollowTheToggles) {
  struct Case {
    int32_t start;
    std::vector<int32_t> toggles;
    int32_t expected;
  };
  const Case cases[] = {
      {7, {1}, 7 << 16},        // master off keeps the choices in the high half
      {7, {1, 1}, 7},           // and brings them back
      {5 << 16, {1}, 5},        // music was off before: it stays off
      {0, {1}, 7},              // nothing saved: everything on
      {1 << 16, {1}, 7},        // only the master saved: everything on
      {5, {4}, 0},              // the last of music and effects off: master off too
      {3, {2}, 0},
      {0, {2}, 3},              // one on again: that bit and the master
      {0, {4}, 5},
      {7, {2}, 5},
      {7, {4, 2}, 0},
  };
  for (const Case& c : cases) {
    preferences->setInt(c.start, U"AUDIO_STATE"_qs, false);
    make();
    for (int32_t mask : c.toggles) manager->toggleState(mask);
    EXPECT_EQ(manager->audioState, c.expected) << "from " << c.start;
    EXPECT_EQ(storedState(), c.expected) << "from " << c.start;
    qvClear(manager);
  }
}

TEST_F(SoundMgrTest, MasterOffStopsEverythingAndMutesMovies) {
  make();
  manager->playSound(kMenuMusic, 0, 1.0f);
  manager->playSound(kClick, 0, 0.5f);
  ASSERT_EQ(channel(0).state, State::kPlaying);
  manager->toggleState(SoundMgr::kMaster);
  EXPECT_FALSE(manager->isOn(SoundMgr::kMusic));
  EXPECT_FALSE(manager->isOn(SoundMgr::kEffects));
  EXPECT_TRUE(movies->soundsMuted);
  EXPECT_TRUE(playing(kMenuMusic).empty());
  EXPECT_TRUE(playing(kClick).empty());
  // Nothing plays while off; on again the music comes back.
  manager->playSound(kClick, 0, 1.0f);
  EXPECT_TRUE(playing(kClick).empty());
  manager->toggleState(SoundMgr::kMaster);
  EXPECT_FALSE(movies->soundsMuted);
  EXPECT_EQ(playing(kMenuMusic), std::vector<int>{0});
}

TEST_F(SoundMgrTest, EffectsOffStopsEffectsButNotTheMusic) {
  make();
  manager->playSound(kMenuMusic, 0, 1.0f);
  manager->playSound(kClick, 0, 1.0f);
  manager->toggleState(SoundMgr::kEffects);
  EXPECT_TRUE(movies->soundsMuted);
  EXPECT_TRUE(playing(kClick).empty());
  EXPECT_EQ(playing(kMenuMusic), std::vector<int>{0});
}

TEST_F(SoundMgrTest, MusicAskedForWhileOffStartsWhenMusicComesBack) {
  preferences->setInt(5, U"AUDIO_STATE"_qs, false);  // music off
  make();
  manager->playSound(kGameMusic, 0, 1.0f);
  EXPECT_TRUE(playing(kGameMusic).empty());
  EXPECT_EQ(manager->currentMusic, kGameMusic);
  // Effects off too: everything is off; music on again starts the remembered music.
  manager->toggleState(SoundMgr::kEffects);
  ASSERT_EQ(manager->audioState, 0);
  manager->toggleState(SoundMgr::kMusic);
  EXPECT_EQ(manager->audioState, 3);
  EXPECT_EQ(playing(kGameMusic), std::vector<int>{0});
  EXPECT_TRUE(channel(0).looping);
  // Not while paused.
  manager->toggleState(SoundMgr::kMusic);
  manager->pauseAll();
  manager->toggleState(SoundMgr::kMusic);
  EXPECT_TRUE(playing(kGameMusic).empty());
  manager->resumeAll();
  EXPECT_FALSE(manager->paused);
}

TEST_F(SoundMgrTest, APlayingMusicIsNotReplaced) {
  make();
  manager->playSound(kMenuMusic, 0, 1.0f);
  manager->playSound(kGameMusic, 0, 1.0f);
  EXPECT_EQ(playing(kMenuMusic), std::vector<int>{0});
  EXPECT_EQ(manager->currentMusic, kGameMusic);
  manager->stopSound(kMenuMusic, 1);  // a music stops channel 0
  manager->playSound(kGameMusic, 0, 1.0f);
  EXPECT_EQ(playing(kGameMusic), std::vector<int>{0});
}

TEST_F(SoundMgrTest, MusicYieldsToOtherApplicationsAudio) {
  make();
  fake.backend.otherAudioPlaying = true;
  manager->playSound(kMenuMusic, 0, 1.0f);
  EXPECT_TRUE(playing(kMenuMusic).empty());
  fake.backend.otherAudioPlaying = false;
  manager->playSound(kMenuMusic, 0, 1.0f);
  ASSERT_EQ(playing(kMenuMusic), std::vector<int>{0});
  // Back from the background while the player's music plays: ours stops.
  manager->suspend();
  EXPECT_TRUE(fake.backend.contextSuspended);
  fake.backend.otherAudioPlaying = true;
  manager->resume();
  EXPECT_FALSE(fake.backend.contextSuspended);
  EXPECT_TRUE(playing(kMenuMusic).empty());
}

TEST_F(SoundMgrTest, EffectsBeyondTheChannelsAreDropped) {
  make(36);
  for (int i = 0; i < 35; ++i) manager->playSound(kClick, 0, 1.0f);
  EXPECT_EQ(playing(kClick).size(), 35u);
  const std::size_t started = fake.backend.played.size();
  manager->playSound(kPop, 0, 1.0f);
  EXPECT_TRUE(playing(kPop).empty());
  EXPECT_EQ(fake.backend.played.size(), started);
  EXPECT_EQ(playing(kClick).size(), 35u) << "nothing playing is cut";
  // Music has its own channel.
  manager->playSound(kMenuMusic, 0, 1.0f);
  EXPECT_EQ(playing(kMenuMusic), std::vector<int>{0});
}

TEST_F(SoundMgrTest, ChannelsAreChosenSameSoundThenFreeThenAnyStopped) {
  make(5);
  manager->playSound(kClick, 0, 1.0f);  // channel 1
  manager->playSound(kPop, 0, 1.0f);    // channel 2
  manager->playSound(kChime, 0, 1.0f);  // channel 3
  fake.backend.finish(manager->impl->sources[1].source);
  fake.backend.finish(manager->impl->sources[2].source);
  // The stopped channel holding the pop is taken before the free channel 4 and the stopped click.
  manager->playSound(kPop, 0, 0.25f);
  EXPECT_EQ(playing(kPop), std::vector<int>{2});
  EXPECT_FLOAT_EQ(channel(2).gain, 0.25f);
  // Then the free channel before the stopped one holding another sound.
  manager->playSound(kChime, 0, 1.0f);
  EXPECT_EQ(playing(kChime), (std::vector<int>{3, 4}));
  // Then a stopped channel holding another sound.
  manager->playSound(kChime, 0, 1.0f);
  EXPECT_EQ(playing(kChime), (std::vector<int>{1, 3, 4}));
}

TEST_F(SoundMgrTest, ChoosingAChannelAsksTheMixerOnlyAboutSoundsThatEndAlone) {
  make(4);
  manager->playSound(kChime, -1, 1.0f);  // channel 1, looping
  manager->playSound(kClick, 0, 1.0f);   // channel 2
  manager->playSound(kPop, 0, 1.0f);     // channel 3
  fake.backend.finish(manager->impl->sources[3].source);
  fake.backend.stateQueries.clear();
  manager->playSound(kClick, 0, 1.0f);
  EXPECT_EQ(playing(kClick), (std::vector<int>{2, 3})) << "the finished pop's channel is found";
  EXPECT_EQ(fake.backend.stateQueries.count(manager->impl->sources[1].source), 0u)
      << "a looping sound never ends alone";
  // Channels the manager stopped itself are known free without asking.
  manager->stopSound(kClick, -1);
  fake.backend.stateQueries.clear();
  manager->playSound(kPop, 0, 1.0f);
  EXPECT_EQ(playing(kPop), std::vector<int>{2});
  EXPECT_TRUE(fake.backend.stateQueries.empty());
}

TEST_F(SoundMgrTest, StoppingByIdStopsTheLowestChannelsAndLeavesPausedOnes) {
  make();
  for (int i = 0; i < 4; ++i) manager->playSound(kClick, 0, 1.0f);
  manager->playSound(kPop, 0, 1.0f);
  ASSERT_EQ(playing(kClick), (std::vector<int>{1, 2, 3, 4}));
  manager->stopSound(kClick, 1);
  EXPECT_EQ(playing(kClick), (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(manager->impl->sources[1].buffer, 0u) << "the channel is free again";
  fake.backend.pauseSource(manager->impl->sources[2].source);
  manager->stopSound(kClick, -1);
  EXPECT_TRUE(playing(kClick).empty());
  EXPECT_EQ(channel(2).state, State::kPaused);
  EXPECT_EQ(playing(kPop), std::vector<int>{5});
  // An id nobody loaded changes nothing.
  manager->stopSound(kImage, -1);
  EXPECT_EQ(playing(kPop), std::vector<int>{5});
}

TEST_F(SoundMgrTest, AnyPositiveLoopCountLoopsEndlessly) {
  make();
  const std::pair<int32_t, bool> cases[] = {{0, false}, {1, true}, {3, true}, {-1, true}};
  for (const auto& [loops, looping] : cases) {
    manager->playSound(kClick, loops, 1.0f);
    EXPECT_EQ(channel(playing(kClick).back()).looping, looping) << loops;
    manager->stopSound(kClick, -1);
  }
}

TEST_F(SoundMgrTest, PauseVolumeAndOtherKinds) {
  make();
  manager->playSound(kClick, 0, 1.0f);
  manager->playSound(kImage, 0, 1.0f);  // not a sound: nothing
  EXPECT_EQ(fake.backend.played.size(), 1u);
  manager->setSoundVolume(kClick, 0.3f);
  EXPECT_FLOAT_EQ(channel(1).gain, 0.3f);
  manager->pauseAll();
  EXPECT_TRUE(manager->paused);
  EXPECT_EQ(channel(1).state, State::kPaused);
  manager->resumeAll();
  EXPECT_EQ(channel(1).state, State::kPlaying);
}

TEST_F(SoundMgrTest, WithoutADeviceNothingPlays) {
  fake.backend.hasDevice = false;
  make();
  EXPECT_TRUE(manager->impl->disabled);
  manager->playSound(kClick, 0, 1.0f);
  manager->playSound(kMenuMusic, 0, 1.0f);
  manager->stopAll();
  manager->pauseAll();
  manager->resumeAll();
  EXPECT_TRUE(fake.backend.played.empty());
  EXPECT_TRUE(fake.backend.sources.empty());
}

TEST_F(SoundMgrTest, PlayRequestsFromOtherThreadsPlayOnTheMainThread) {
  make();
  QvF::MainThread::runPending();
  std::thread worker([this] { manager->playSound(kClick, 0, 1.0f); });
  worker.join();
  EXPECT_TRUE(playing(kClick).empty());
  EXPECT_EQ(QvF::MainThread::runPending(), 1u);
  EXPECT_EQ(playing(kClick), std::vector<int>{1});
}

TEST_F(SoundMgrTest, LoopedSoundsAreRememberedStoppedAndResumed) {
  make();
  LoopedSoundSet set;
  playLoopedSound(manager, set, kPop);
  playLoopedSound(manager, set, kClick);
  EXPECT_EQ(set, (LoopedSoundSet{kClick, kPop}));
  EXPECT_TRUE(channel(playing(kPop).at(0)).looping);
  // Stopping forgets it; an id the set does not hold still has its channels stopped.
  stopLoopedSound(manager, set, kPop);
  EXPECT_TRUE(playing(kPop).empty());
  manager->playSound(kChime, 0, 1.0f);
  stopLoopedSound(manager, set, kChime);
  EXPECT_TRUE(playing(kChime).empty());
  EXPECT_EQ(set, LoopedSoundSet{kClick});
  // A pause stops the channels; resuming starts what the set lists, in ascending order.
  playLoopedSound(manager, set, kChime);
  manager->stopAllSounds();
  fake.backend.played.clear();
  resumeLoopedSounds(manager, set);
  ASSERT_EQ(fake.backend.played.size(), 2u);
  EXPECT_EQ(fake.backend.at(fake.backend.played[0]).buffer, bufferOf(kClick));
  EXPECT_EQ(fake.backend.at(fake.backend.played[1]).buffer, bufferOf(kChime));
  // Clearing the level forgets them without stopping anything.
  clearLoopedSounds(set);
  EXPECT_TRUE(set.empty());
  EXPECT_EQ(playing(kClick).size(), 1u);
  EXPECT_EQ(&loopedSounds(), &loopedSounds());
}

}  // namespace
