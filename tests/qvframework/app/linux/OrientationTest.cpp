#include <gtest/gtest.h>

#include "qvframework/app/ApplicationDelegate.h"
#include "qvframework/app/linux/Orientation.h"

namespace {

using QvF::Linux::GameArea;
using QvF::Linux::gameArea;

constexpr int32_t kPortraitOnly = QvF::kOrientationPortrait;
constexpr int32_t kWithLandscape = QvF::kOrientationPortrait | QvF::kOrientationLandscape;
constexpr float kPhoneAspect = 640.0f / 960.0f;

// A landscape window turns the game only when the mask allows landscape: refused while the
// landscape counter is 0 (the game stays portrait, centred), accepted once it is 1.
TEST(OrientationTest, ALandscapeWindowTurnsTheGameOnlyWhenTheMaskAllowsIt) {
  const struct {
    float windowWidth, windowHeight;
    int32_t mask;
    GameArea area;
  } cases[] = {
      {640, 960, kPortraitOnly, {0, 0, 640, 960, false}},
      {640, 960, kWithLandscape, {0, 0, 640, 960, false}},
      {960, 640, kPortraitOnly, {267, 0, 426, 640, false}},
      {960, 640, kWithLandscape, {0, 0, 960, 640, true}},
      {960, 640, QvF::kOrientationPortrait | QvF::kOrientationLandscapeLeft, {0, 0, 960, 640, true}},
      // Upside down is still portrait.
      {960, 640, QvF::kOrientationPortraitUpsideDown, {267, 0, 426, 640, false}},
      // A window only a little wider than tall: the portrait area is as high as fits.
      {700, 690, kPortraitOnly, {120, 0, 460, 690, false}},
      // A square window is not landscape.
      {800, 800, kPortraitOnly, {0, 0, 800, 800, false}},
      // A portrait window narrower than the picture shows it whole, centred between bands above
      // and below; one of the picture's own shape fills the window.
      {400, 900, kPortraitOnly, {0, 150, 400, 600, false}},
      {400, 900, kWithLandscape, {0, 150, 400, 600, false}},
      {401, 600, kPortraitOnly, {0, 0, 401, 600, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.windowWidth << "x" << c.windowHeight << " mask " << c.mask);
    const GameArea area = gameArea(c.windowWidth, c.windowHeight, c.mask, kPhoneAspect);
    EXPECT_EQ(area.x, c.area.x);
    EXPECT_EQ(area.y, c.area.y);
    EXPECT_EQ(area.width, c.area.width);
    EXPECT_EQ(area.height, c.area.height);
    EXPECT_EQ(area.landscape, c.area.landscape);
    // The area lies inside the window and, held portrait, is centred.
    EXPECT_LE(area.x + area.width, c.windowWidth);
    EXPECT_LE(area.y + area.height, c.windowHeight);
    EXPECT_LE(std::abs((c.windowWidth - area.width) - 2 * area.x), 1.0f);
    EXPECT_LE(std::abs((c.windowHeight - area.height) - 2 * area.y), 1.0f);
  }
}

}  // namespace
