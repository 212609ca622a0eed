// levelrun --screenshot: the program draws the level headless through the game's renderer with
// the resources it loads itself from the bundle beside it, in the theme's looks.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/GoldenImage.h"
#include "tests/support/TestSupport.h"

namespace {

// Runs the level of mapsDir with seed 7 (and the script and the preferences of this folder, if
// any) for frame frames and draws the last one into png; true when levelrun succeeded.
bool shoot(const std::string& mapsDir, const std::string& map, const char* script, int frame, const std::string& png,
           const char* prefs = nullptr) {
  const std::string folder = std::string(KREL2_LEVELRUN_SCRIPTS) + "/";
  const std::string scriptOption = script ? " --script " + folder + script : "";
  const std::string prefsOption = prefs ? " --with-prefs " + folder + prefs : "";
  const std::string command = std::string(KREL2_LEVELRUN) + " --maps-dir " + mapsDir + " --map " + map + scriptOption +
                              prefsOption +
                              " --seed 7 --frames " + std::to_string(frame) + " --screenshot " + png + "@" +
                              std::to_string(frame) + " >/dev/null";
  return std::system(command.c_str()) == 0;
}

const std::string kFixtureMaps = std::string(KREL2_LEVEL_FIXTURE_DIR) + "/maps";

// Shoots the fixture level as above and compares the frame with its golden image; a small
// share of pixels allowed to differ tells small parts drawn in another order.
void expectShot(const std::string& map, const char* script, int frame, const char* golden,
                double mismatchShare = 0.005, const char* prefs = nullptr) {
  TempDir dir;
  const std::string png = dir.file("shot.png");
  ASSERT_TRUE(shoot(kFixtureMaps, map, script, frame, png, prefs));
  EXPECT_TRUE(matchesGoldenPng(png, KREL2_LEVEL_GOLDEN_DIR, golden, 8, mismatchShare));
}

TEST(LevelRunScreenshotTest, RestingShapesDrawWithTheCanyonLook) {
  // The same scene as the level scene's own golden: seed 7, 120 frames, then drawn.
  expectShot("resting_shapes", nullptr, 120, "resting_shapes.png");
}

TEST(LevelRunScreenshotTest, PinnedPlankAndBalloonsDraw) {
  // The plank hangs below its pin and two balloons hold the candy near the top.
  expectShot("balloons_pinned_plank", nullptr, 700, "balloons_pinned_plank.png");
}

TEST(LevelRunScreenshotTest, FrogTonguesBecomeRedBridges) {
  // One tongue out from the start, one shot at the first frame with a wooden disc resting on it.
  expectShot("creatures_frog", "creatures_frog_tap.txt", 60, "levelrun_frog_bridges.png");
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
    expectShot("hero_cut_rope", c.script, c.frame, c.golden);
  }
}

// The draw order of the carriers: the candy lies over the thrower's back and under its front
// pass, the hero hangs over the helicopter; the paths of the helicopter and the star show dots.
TEST(LevelRunScreenshotTest, CarriersDrawInTheirLayers) {
  expectShot("carriers_thrower", nullptr, 60, "carriers_thrower_holds_candy.png", 0.0002);
  expectShot("carriers_helicopter_hero", nullptr, 90, "carriers_helicopter_hero.png", 0.0002);
}

TEST(LevelRunScreenshotTest, ASwipeLeavesTheDefaultTrace) {
  // Drawn while the finger is still down: a white ribbon, thin at its old end, widest just
  // short of the finger.
  expectShot("hero_cut_rope", "trace_swipe.txt", 106, "levelrun_trace_classic.png");
}

TEST(LevelRunScreenshotTest, TheActiveTraceItemGivesItsLook) {
  struct Case {
    const char* prefs;  // the item made active
    const char* golden;
  };
  const Case cases[] = {
      {"prefs_fingertrace2.json", "levelrun_trace_fingertrace2.png"},  // bubbles only
      {"prefs_fingertrace3.json", "levelrun_trace_fingertrace3.png"},  // the bolt, its glow and sparks
      {"prefs_fingertrace4.json", "levelrun_trace_fingertrace4.png"},  // violet to white, sparkles
      {"prefs_fingertrace5.json", "levelrun_trace_fingertrace5.png"},  // ice blue, snowflakes
      {"prefs_fingertracered.json", "levelrun_trace_fingertracered.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    expectShot("hero_cut_rope", "trace_swipe.txt", 106, c.golden, 0.005, c.prefs);
  }
}

TEST(LevelRunScreenshotTest, MotorGearsSpinWhereThePinIs) {
  // The motor has turned the blade and its gears for 50 steps: they spin about their own
  // centres, on the pin, not round a corner of theirs.
  expectShot("pin_motor_blade", nullptr, 50, "pin_motor_blade.png");
}

TEST(LevelRunScreenshotTest, CandySwingsOnTheRopeLeftOfTheV) {
  // The left rope of the V cut at step 120: its pieces glow and fade, the candy swings on the
  // right one, drawn over it; the hooks lie under the ropes, their tops over them.
  expectShot("ropes_v", "ropes_cut_left.txt", 140, "ropes_v_swing.png");
}

TEST(LevelRunScreenshotTest, WaterRefractsTheLevelAndThePumpPuffs) {
  // The candy floats at the surface, bubbles rise, rays glow in the refracted deep water, and
  // the pump on the rock puffs its dust five frames after a tap.
  expectShot("water_pump", "water_pump_tap.txt", 100, "water_pump.png");
}

// Each theme's background with its effects running, outside the map (play mode 0) so the level
// keeps the theme it names: a ledge, a plank, the candy on a rope and the hero, at frame 90.
TEST(LevelRunScreenshotTest, EveryThemeDrawsItsBackgroundAndEffects) {
  TempDir maps;
  for (const char* theme : {"forest", "canyon", "junkyard", "city", "ventilation", "candyshop", "bakery", "blitz"}) {
    SCOPED_TRACE(theme);
    const std::string name = std::string("theme_") + theme;
    {
      std::FILE* level = std::fopen(maps.file(name + ".xml").c_str(), "w");
      ASSERT_NE(level, nullptr);
      std::fprintf(level, R"(<map><layer name="Objects">
  <gameDesign id="level_design" location="%s"/>
  <polygon_ledge x="20" y="400" body_type="static" smoothFactor="1" polygon="0,0,280,0,280,80,0,80"/>
  <rectangle x="230" y="300" width="80" height="16" body_type="dynamic" density="1" gravityScale="1"/>
  <grab x="120" y="60" length="90"/>
  <candy id="candy" x="120" y="150"/>
  <chompel id="chompel" x="90" y="368"/>
</layer></map>)",
                   theme);
      std::fclose(level);
    }
    const std::string png = maps.file(name + ".png");
    ASSERT_TRUE(shoot(maps.path(), name, nullptr, 90, png));
    EXPECT_TRUE(matchesGoldenPng(png, KREL2_LEVEL_GOLDEN_DIR, name + ".png", 8, 0.01));
  }
}

}  // namespace
