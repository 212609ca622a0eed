/*
 * Feeds short script texts to the parser and checks what it fills: touches, powers and sleeps,
 * each list in frame order, and at most one expectation. Each parse gets a new script object, so
 * nothing carries over between cases. A refused text makes parse return false with the line's
 * number in the error. The last test goes the other way, writing touches and powers as lines and
 * parsing them again.
 */
#include "tools/levelrun/LevelRunScript.h"

#include <gtest/gtest.h>

TEST(LevelRunScriptTest, LinesBecomeTouchesInFrameOrder) {
  LevelRunScript script;
  std::string error;
  // The lines are out of order on purpose. The tap at frame 4 becomes a down at 4 and an up at 5,
  // which sorts after the up written for frame 5 earlier in the text. The swipe's last number is
  // its length in frames: down at 7, halfway at 50,25 in frame 8, up at 100,50 in frame 9.
  ASSERT_TRUE(script.parse("# a comment\n\n5 up 10 20 2\n3 down 10 20 2\n4 tap 1.5 2\n7 swipe 0 0 100 50 2\n", error))
      << error;
  struct Expected {
    LevelRunTouch::Kind kind;
    int32_t frame;
    float x, y;
    // The tap and the swipe name no finger and get 0; the plain down and up carry finger 2 from
    // their lines.
    int32_t finger;
  };
  const Expected expected[] = {
      {LevelRunTouch::kDown, 3, 10, 20, 2}, {LevelRunTouch::kDown, 4, 1.5f, 2, 0}, {LevelRunTouch::kUp, 5, 10, 20, 2},
      {LevelRunTouch::kUp, 5, 1.5f, 2, 0},  {LevelRunTouch::kDown, 7, 0, 0, 0},    {LevelRunTouch::kMove, 8, 50, 25, 0},
      {LevelRunTouch::kUp, 9, 100, 50, 0},
  };
  ASSERT_EQ(script.touches.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const LevelRunTouch& t = script.touches[i];
    EXPECT_EQ(t.kind, expected[i].kind) << i;
    EXPECT_EQ(t.frame, expected[i].frame) << i;
    EXPECT_FLOAT_EQ(t.x, expected[i].x) << i;
    EXPECT_FLOAT_EQ(t.y, expected[i].y) << i;
    EXPECT_EQ(t.finger, expected[i].finger) << i;
  }
  // No expect line was given, so the script asks nothing of the outcome.
  EXPECT_FALSE(script.expectation.present);
}

TEST(LevelRunScriptTest, Expectations) {
  struct Case {
    const char* line;
    bool won;
    // -1 means the line set no such condition. It must differ from 0, since "stars 0" is a
    // condition of its own.
    int32_t byFrame, stars;
    bool challenge;
  };
  const Case cases[] = {
      {"expect won", true, -1, -1, false},
      {"expect lost by 300", false, 300, -1, false},
      {"expect won by 90 stars 3", true, 90, 3, false},
      {"expect won stars 0", true, -1, 0, false},
      {"expect won challenge", true, -1, -1, true},
      {"expect won by 500 stars 2 challenge", true, 500, 2, true},
  };
  for (const Case& c : cases) {
    LevelRunScript script;
    std::string error;
    ASSERT_TRUE(script.parse(c.line, error)) << c.line << ": " << error;
    EXPECT_TRUE(script.expectation.present);
    EXPECT_EQ(script.expectation.won, c.won) << c.line;
    EXPECT_EQ(script.expectation.byFrame, c.byFrame) << c.line;
    EXPECT_EQ(script.expectation.stars, c.stars) << c.line;
    EXPECT_EQ(script.expectation.challenge, c.challenge) << c.line;
  }
}

TEST(LevelRunScriptTest, BadLinesNameTheirLine) {
  // Several rows sit just past a limit: finger 10, a swipe of 0 frames, 4 stars, a sleep of 61
  // seconds. Others have a number or word too few or too many, and "Bomb" shows that names are
  // matched by case.
  const char* cases[] = {
      "1 pinch 1 2",     "x down 1 2",       "-1 down 1 2",        "1 down 1",        "1 down 1 2 10",
      "1 down nan 2",    "1 tap 1 2 3",      "1 swipe 0 0 1",      "1 swipe 0 0 1 1 0", "1 swipe 0 0 1 1 2 3",
      "expect draw",     "expect won by",    "expect won stars 4", "expect won soon", "1 down 1 2 1.5",
      "1 power",         "1 power magic",    "1 power bomb 1",     "1 power 5",       "1 power Bomb",
      "1 sleep",         "1 sleep -1",       "1 sleep 61",         "1 sleep 1 2",     "1 sleep later",
  };
  for (const char* line : cases) {
    LevelRunScript script;
    std::string error;
    EXPECT_FALSE(script.parse(std::string("\n") + line, error)) << line;
    EXPECT_NE(error.find("script line 2"), std::string::npos) << line << ": " << error;
  }
}

TEST(LevelRunScriptTest, PowerLinesNameTheScenesModes) {
  struct Case {
    const char* line;
    // The mode is the number the name stands for, running from 0 for none to 5 for bomb.
    int32_t frame, mode;
  };
  const Case cases[] = {
      {"3 power none", 3, 0},     {"4 power candyrain", 4, 1}, {"5 power balloons", 5, 2},
      {"6 power hint", 6, 3},     {"7 power teleport", 7, 4},  {"0 power bomb", 0, 5},
  };
  for (const Case& c : cases) {
    LevelRunScript script;
    std::string error;
    ASSERT_TRUE(script.parse(c.line, error)) << c.line << ": " << error;
    ASSERT_EQ(script.powers.size(), 1u) << c.line;
    EXPECT_EQ(script.powers[0].frame, c.frame) << c.line;
    EXPECT_EQ(script.powers[0].mode, c.mode) << c.line;
    EXPECT_TRUE(script.touches.empty()) << c.line;
  }
  LevelRunScript script;
  std::string error;
  // Powers and touches go to separate lists, each sorted by itself: teleport at frame 2 moves
  // ahead of bomb, and the tap sharing frame 9 adds its two touches without touching the powers.
  ASSERT_TRUE(script.parse("9 power bomb\n2 power teleport\n9 tap 5 5\n", error)) << error;
  ASSERT_EQ(script.powers.size(), 2u);
  EXPECT_EQ(script.powers[0].mode, 4);
  EXPECT_EQ(script.powers[1].frame, 9);
  EXPECT_EQ(script.touches.size(), 2u);
}

TEST(LevelRunScriptTest, SleepsKeepTheirFrameInOrder) {
  LevelRunScript script;
  std::string error;
  // 0 and 60 are the ends of the accepted range and both must pass.
  ASSERT_TRUE(script.parse("40 sleep 0.5\n10 sleep 60\n20 sleep 0\n", error)) << error;
  ASSERT_EQ(script.sleeps.size(), 3u);
  EXPECT_EQ(script.sleeps[0].frame, 10);
  // Exact comparison works because 60 and 0.5 have exact float values.
  EXPECT_EQ(script.sleeps[0].seconds, 60.0f);
  EXPECT_EQ(script.sleeps[1].frame, 20);
  EXPECT_EQ(script.sleeps[2].frame, 40);
  EXPECT_EQ(script.sleeps[2].seconds, 0.5f);
  EXPECT_TRUE(script.touches.empty());
}

// The lines a generated play is written as read back as the touches and power it made (to a
// tenth of a pixel), so the script replays the play.
TEST(LevelRunScriptTest, WrittenLinesReadBack) {
  // Covers each kind of touch, a point left of the screen, a finger other than 0, and 0.04, which
  // is less than half of the tenth that is written.
  const LevelRunTouch touches[] = {
      {LevelRunTouch::kDown, 30, 341.54f, 228.46f, 0},
      {LevelRunTouch::kMove, 30, -12.0f, 960.05f, 0},
      {LevelRunTouch::kUp, 31, 0.04f, 5.0f, 3},
  };
  for (const LevelRunTouch& touch : touches) {
    const std::string line = LevelRunScript::lineOf(touch);
    LevelRunScript script;
    std::string error;
    ASSERT_TRUE(script.parse(line, error)) << line << ": " << error;
    ASSERT_EQ(script.touches.size(), 1u) << line;
    const LevelRunTouch& read = script.touches[0];
    EXPECT_EQ(read.kind, touch.kind) << line;
    EXPECT_EQ(read.frame, touch.frame) << line;
    // Rounding to a tenth moves a coordinate by at most half of one, so 341.54 may come back as
    // 341.5.
    EXPECT_NEAR(read.x, touch.x, 0.05f) << line;
    EXPECT_NEAR(read.y, touch.y, 0.05f) << line;
    EXPECT_EQ(read.finger, touch.finger) << line;
    // Written again, the line is the same: the solver tries exactly what its script says.
    EXPECT_EQ(LevelRunScript::lineOf(read), line);
  }
  for (int32_t mode : {2, 4, 5}) {
    LevelRunScript script;
    std::string error;
    // powerLine takes the frame first and the mode's number second, and must write the name that
    // parse maps back to that number.
    ASSERT_TRUE(script.parse(LevelRunScript::powerLine(12, mode), error)) << error;
    ASSERT_EQ(script.powers.size(), 1u);
    EXPECT_EQ(script.powers[0].frame, 12);
    EXPECT_EQ(script.powers[0].mode, mode);
  }
}
