// The real mixer end to end: OpenAL's wave-file driver writes what the sound manager plays.
// Its own program: OpenAL reads its driver settings once per process.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "game/media/AudioBackend.h"
#include "game/media/OALSound.h"
#include "game/media/SoundMgr.h"
#include "game/media/SoundMgrImpl.h"
#include "platform/FileSystem.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvString.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WaveCapture.h"
#include "tools/sound/CafFile.h"
#include "tools/sound/GameSounds.h"

namespace {

constexpr int32_t kChime = 7;

// Knows a single id, as an effect of kind 2; any other id gets kind -1 and no sound. The pointer
// is borrowed: the test releases the sound itself, after the manager that holds this object.
class OneSound : public SoundResources {
 public:
  explicit OneSound(OALSound* sound) : sound_(sound) {}
  int32_t kindOf(int32_t id) const override { return id == kChime ? 2 : -1; }
  OALSound* loadedSound(int32_t id) const override { return id == kChime ? sound_ : nullptr; }

 private:
  OALSound* sound_;
};

class WaveOutputTest : public EngineTest {
 protected:
  TempDir dir;
};

TEST_F(WaveOutputTest, APlayedEffectReachesTheOutput) {
  const WaveCapture capture(dir);
  // Has to come before the device is opened below, because OpenAL would not look at changed driver
  // settings afterwards.
  capture.applyToThisProcess();

  const std::vector<double> chime = GameSounds::render(GameSounds::Kind::kStarChime, 1, 22050, 1);
  std::vector<int16_t> samples;
  // Scales -1..1 to 16 bits, so 1.0 becomes 32767 and 0.5 becomes 16384. A value outside that
  // range would not fit the sample type.
  for (double v : chime) samples.push_back(static_cast<int16_t>(std::lround(v * 32767)));
  const std::vector<uint8_t> file = Caf::writeIma4(samples.data(), samples.size(), 1, 22050);
  const std::string path = dir.file("chime.caf");
  ASSERT_TRUE(Platform::writeFileAtomically(path, file.data(), file.size()));

  Preferences* preferences = (new Preferences())->init();
  // The manager takes its on and off bits from this key when it is set up, so they are stored
  // before it is made.
  preferences->setInt(SoundMgr::defaultAudioState(), U"AUDIO_STATE"_qs, false);
  AudioBackend* mixer = AudioBackend::shared();
  ASSERT_TRUE(mixer->openDevice()) << "OpenAL's wave driver did not open";
  OALSound* sound = (new OALSound())->initWithFile(path);
  SoundMgr* manager = (new SoundMgr())->initWith(mixer, std::make_unique<OneSound>(sound), preferences, nullptr);
  // Channel 0 is kept for music, so this first effect lands on channel 1, whose source is watched
  // below.
  manager->playSound(kChime, 0, 1.0f);

  // The wave driver mixes in real time: wait for the effect to end.
  const uint32_t source = manager->impl->sources[1].source;
  // Gives up after 400 waits of 10 milliseconds, at least four seconds, so a source that never
  // stops fails the check below instead of hanging the program.
  for (int i = 0; i < 400 && mixer->sourceState(source) == AudioBackend::SourceState::kPlaying; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(mixer->sourceState(source), AudioBackend::SourceState::kStopped);
  manager->release();
  sound->release();
  mixer->closeDevice();  // finishes the file
  preferences->release();

  // Measured only now, since the wave file is complete once the device has closed.
  EXPECT_GT(capture.rms(), 0.01) << "the output is silent";
}

}  // namespace
