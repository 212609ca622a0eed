// A movie's sound through the real mixer: OpenAL's wave-file driver writes what the movie player
// streams. Its own program: OpenAL reads its driver settings once per process.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "game/media/AudioBackend.h"
#include "game/media/MovieMgr.h"
#include "game/media/OALSound.h"
#include "game/media/SoundMgr.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvString.h"
#include "qvframework/visual/View.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WaveCapture.h"

namespace {

struct NoSounds : SoundResources {
  int32_t kindOf(int32_t) const override { return -1; }
  OALSound* loadedSound(int32_t) const override { return nullptr; }
};

class MovieWaveTest : public EngineTest {
 protected:
  TempDir dir;
};

TEST_F(MovieWaveTest, ASecondOfTheIntroIsHeard) {
  const WaveCapture capture(dir);
  capture.applyToThisProcess();
  Preferences* preferences = (new Preferences())->init();
  preferences->setInt(SoundMgr::defaultAudioState(), U"AUDIO_STATE"_qs, false);
  AudioBackend* mixer = AudioBackend::shared();
  ASSERT_TRUE(mixer->openDevice()) << "OpenAL's wave driver did not open";
  MovieMgr* movies = (new MovieMgr())->init();
  SoundMgr* sounds = (new SoundMgr())->initWith(mixer, std::make_unique<NoSounds>(), preferences, movies);
  View* host = View::create();
  movies->sounds = sounds;
  movies->host = host;
  movies->playURL(QvString::createWithStdString(std::string(KREL2_BUNDLE_DIR) + "/intro_640_960.mp4"));
  ASSERT_TRUE(movies->isPlaying());
  // The wave driver mixes in real time: a second of movie at its own pace.
  for (int frame = 0; frame < 60; ++frame) {
    host->update(1.0f / 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000 / 60));
  }
  movies->stop();
  movies->release();
  sounds->release();
  mixer->closeDevice();  // finishes the file
  preferences->release();

  EXPECT_GT(capture.rms(), 0.01) << "the movie's sound did not reach the output";
}

}  // namespace
