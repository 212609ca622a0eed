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
#include "tools/sound/CafFile.h"
#include "tools/sound/GameSounds.h"

namespace {

constexpr int32_t kChime = 7;

class OneSound : public SoundResources {
 public:
  explicit OneSound(OALSound* sound) : sound_(sound) {}
  int32_t kindOf(int32_t id) const override { return id == kChime ? 2 : -1; }
  OALSound* loadedSound(int32_t id) const override { return id == kChime ? sound_ : nullptr; }

 private:
  OALSound* sound_;
};

// Root mean square of the 16-bit samples in a RIFF wave file's data chunk; -1 when it has none.
double waveDataRms(const std::string& bytes) {
  std::size_t at = 12;
  while (at + 8 <= bytes.size()) {
    uint32_t size = 0;
    std::memcpy(&size, bytes.data() + at + 4, 4);
    if (bytes.compare(at, 4, "data") == 0) {
      const std::size_t count = std::min<std::size_t>(size, bytes.size() - at - 8) / 2;
      if (count == 0) return -1;
      double sum = 0;
      for (std::size_t i = 0; i < count; ++i) {
        int16_t v = 0;
        std::memcpy(&v, bytes.data() + at + 8 + 2 * i, 2);
        sum += static_cast<double>(v) * v;
      }
      return std::sqrt(sum / static_cast<double>(count)) / 32768.0;
    }
    at += 8 + size + (size & 1);
  }
  return -1;
}

class WaveOutputTest : public EngineTest {
 protected:
  TempDir dir;
};

TEST_F(WaveOutputTest, APlayedEffectReachesTheOutput) {
  const std::string wave = dir.file("out.wav");
  const std::string config = dir.file("alsoft.conf");
  ASSERT_TRUE(Platform::writeFileAtomically(config, "[general]\ndrivers=wave\n[wave]\nfile=" + wave + "\n"));
  setenv("ALSOFT_CONF", config.c_str(), 1);
  setenv("ALSOFT_DRIVERS", "wave", 1);

  const std::vector<double> chime = GameSounds::render(GameSounds::Kind::kStarChime, 1, 22050, 1);
  std::vector<int16_t> samples;
  for (double v : chime) samples.push_back(static_cast<int16_t>(std::lround(v * 32767)));
  const std::vector<uint8_t> file = Caf::writeIma4(samples.data(), samples.size(), 1, 22050);
  const std::string path = dir.file("chime.caf");
  ASSERT_TRUE(Platform::writeFileAtomically(path, file.data(), file.size()));

  Preferences* preferences = (new Preferences())->init();
  preferences->setInt(SoundMgr::defaultAudioState(), U"AUDIO_STATE"_qs, false);
  AudioBackend* mixer = AudioBackend::shared();
  ASSERT_TRUE(mixer->openDevice()) << "OpenAL's wave driver did not open";
  OALSound* sound = (new OALSound())->initWithFile(path);
  SoundMgr* manager = (new SoundMgr())->initWith(mixer, std::make_unique<OneSound>(sound), preferences, nullptr);
  manager->playSound(kChime, 0, 1.0f);

  // The wave driver mixes in real time: wait for the effect to end.
  const uint32_t source = manager->impl->sources[1].source;
  for (int i = 0; i < 400 && mixer->sourceState(source) == AudioBackend::SourceState::kPlaying; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(mixer->sourceState(source), AudioBackend::SourceState::kStopped);
  manager->release();
  sound->release();
  mixer->closeDevice();  // finishes the file
  preferences->release();

  const std::optional<std::string> written = Platform::readFile(wave);
  ASSERT_TRUE(written.has_value());
  EXPECT_GT(waveDataRms(*written), 0.01) << "the output is silent";
}

}  // namespace
