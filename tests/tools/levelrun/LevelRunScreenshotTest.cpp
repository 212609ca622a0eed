// levelrun --screenshot: the program draws the level headless through the game's renderer with
// the resources it loads itself from the bundle beside it, in the theme's looks.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/GoldenImage.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(LevelRunScreenshotTest, RestingShapesDrawWithTheCanyonLook) {
  TempDir dir;
  const std::string png = dir.file("shot.png");
  // The same scene as the level scene's own golden: seed 7, 120 frames, then drawn.
  const std::string command = std::string(KREL2_LEVELRUN) + " --maps-dir " + KREL2_LEVEL_FIXTURE_DIR +
                              "/maps --map resting_shapes --seed 7 --frames 120 --screenshot " + png + "@120 >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_TRUE(matchesGoldenPng(png, KREL2_LEVEL_GOLDEN_DIR, "resting_shapes.png"));
}

TEST(LevelRunScreenshotTest, PinnedPlankAndBalloonsDraw) {
  TempDir dir;
  const std::string png = dir.file("shot.png");
  // The plank hangs below its pin and two balloons hold the candy near the top.
  const std::string command = std::string(KREL2_LEVELRUN) + " --maps-dir " + KREL2_LEVEL_FIXTURE_DIR +
                              "/maps --map balloons_pinned_plank --seed 7 --frames 700 --screenshot " + png +
                              "@700 >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_TRUE(matchesGoldenPng(png, KREL2_LEVEL_GOLDEN_DIR, "balloons_pinned_plank.png"));
}

TEST(LevelRunScreenshotTest, FrogTonguesBecomeRedBridges) {
  TempDir dir;
  const std::string png = dir.file("shot.png");
  // One tongue out from the start, one shot at the first frame with a wooden disc resting on it.
  const std::string command = std::string(KREL2_LEVELRUN) + " --maps-dir " + KREL2_LEVEL_FIXTURE_DIR +
                              "/maps --map creatures_frog --seed 7 --frames 60 --script " + KREL2_LEVELRUN_SCRIPTS +
                              "/creatures_frog_tap.txt --screenshot " + png + "@60 >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_TRUE(matchesGoldenPng(png, KREL2_LEVEL_GOLDEN_DIR, "levelrun_frog_bridges.png"));
}

// The hero waiting with the candy hanging above it, and eating it after the rope's cut.
TEST(LevelRunScreenshotTest, TheHeroWaitsAndEats) {
  struct Case {
    const char* golden;
    const char* script;  // in this folder, or none
    int frame;
  };
  const Case cases[] = {{"levelrun_hero_waiting.png", nullptr, 100},
                        {"levelrun_hero_eating.png", "ropes_cut_one.txt", 200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    TempDir dir;
    const std::string png = dir.file("shot.png");
    const std::string script = c.script ? std::string(" --script ") + KREL2_LEVELRUN_SCRIPTS + "/" + c.script : "";
    const std::string command = std::string(KREL2_LEVELRUN) + " --maps-dir " + KREL2_LEVEL_FIXTURE_DIR +
                                "/maps --map hero_cut_rope --seed 7 --frames " + std::to_string(c.frame) + script +
                                " --screenshot " + png + "@" + std::to_string(c.frame) + " >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_TRUE(matchesGoldenPng(png, KREL2_LEVEL_GOLDEN_DIR, c.golden));
  }
}

}  // namespace

namespace {

TEST(LevelRunScreenshotTest, CandySwingsOnTheRopeLeftOfTheV) {
  TempDir dir;
  const std::string png = dir.file("shot.png");
  // The left rope of the V cut at step 120: its pieces glow and fade, the candy swings on the
  // right one, drawn over it; the hooks lie under the ropes, their tops over them.
  const std::string command = std::string(KREL2_LEVELRUN) + " --maps-dir " + KREL2_LEVEL_FIXTURE_DIR +
                              "/maps --map ropes_v --script " + KREL2_LEVELRUN_SCRIPTS +
                              "/ropes_cut_left.txt --seed 7 --frames 140 --screenshot " + png + "@140 >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_TRUE(matchesGoldenPng(png, KREL2_LEVEL_GOLDEN_DIR, "ropes_v_swing.png"));
}

}  // namespace
