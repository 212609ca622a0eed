// levelrun plays the level's sounds as the game does: through OpenAL's wave driver they reach a
// file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/TestSupport.h"
#include "tests/support/WaveCapture.h"

namespace {

std::string levelrun(const std::string& arguments, const std::string& environment) {
  return environment + KREL2_LEVELRUN + " --maps-dir " + KREL2_LEVEL_FIXTURE_DIR + "/maps " + arguments +
         " >/dev/null 2>&1";
}

TEST(LevelRunSoundTest, TheLevelsSoundsReachTheOutput) {
  // The rope's cut and the hero's bite, given real time to sound.
  TempDir dir;
  const WaveCapture capture(dir);
  const std::string script = std::string(" --script ") + KREL2_LEVELRUN_SCRIPTS + "/hero_cut_hear.txt";
  ASSERT_EQ(std::system(levelrun("--map hero_cut_rope --frames 200" + script, capture.environment()).c_str()), 0);
  const double rms = capture.rms();
  ASSERT_GE(rms, 0.0) << "no wave file written";
  EXPECT_GT(rms, 0.01) << "the output is silent";
}

// A muted run opens no device at all: the same play writes no wave file.
TEST(LevelRunSoundTest, AMutedRunOpensNoDevice) {
  TempDir dir;
  const WaveCapture capture(dir);
  const std::string script = std::string(" --script ") + KREL2_LEVELRUN_SCRIPTS + "/hero_cut_hear.txt";
  ASSERT_EQ(std::system(levelrun("--mute --map hero_cut_rope --frames 200" + script, capture.environment()).c_str()), 0);
  EXPECT_LT(capture.rms(), 0.0) << "a wave file was written";
}

}  // namespace
