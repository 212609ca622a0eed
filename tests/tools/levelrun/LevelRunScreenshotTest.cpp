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

}  // namespace
