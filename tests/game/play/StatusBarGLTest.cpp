// The status bar's energy gauge probed pixel by pixel, and the map's status bar and the level
// start hub on the map compared with golden screenshots, drawn on a headless GLES 2.0 context
// with the bundle's art and fonts. Regenerate with KREL2_UPDATE_GOLDEN=1.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/play/AnimatedMoney.h"
#include "game/play/BlueStartHub.h"
#include "game/play/StatusBar.h"
#include "game/play/StatusIndicators.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/progress/ProgressPrefs.h"
#include "game/resources/ResourceIds.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/visual/Image.h"
#include "tests/game/play/PlayScreensGLTestSupport.h"
#include "tests/support/GLTestContext.h"
#include "tests/support/GoldenImage.h"

namespace {

class StatusBarGLTest : public PlayScreensGLTest {
 protected:
  void SetUp() override {
    PlayScreensGLTest::SetUp();
    if (!gl.valid()) return;
    // Images before the element files that draw them.
    resources->load({FONT_BIG, IMAGE_NUMBERS, IMAGE_MAP_COMMON, IMAGE_STORE_F2P_RIBBONS, IMAGE_RESULT_SCREEN_FTP_2, IMAGE_BUTTON_ROUND,
                     IMAGE_POPUP, IMAGE_FB_LEADERBOARD, IMAGE_BLITZ_TILES, ELEMENT_MAP_COMMON_ANIMATION, ELEMENT_NUMBERS_F2P,
                     ELEMENT_RESULT_SCREEN_FTP_2, ELEMENT_FB_LEADERBOARD, ELEMENT_BLITZ_ANIMATIONS,
                     ELEMENT_BUTTON_ROUND, ELEMENT_POPUP},
                    true);
    Preferences::sharedInstance->setInt(30, ENERGY_MAX_POOL, false);
    Preferences::sharedInstance->setInt(30, ENERGY_CURRENT, false);
  }
  // A fresh frame with an empty stencil, the element drawn on it.
  void drawAlone(BaseElement* element) {
    gl.beginFrame();
    glClear(GL_STENCIL_BUFFER_BIT);
    element->draw();
  }
};

constexpr float kGaugeX = 100, kGaugeY = 100;
// Points inside the gauge, clockwise from 12 o'clock: 18, 90, 200 and 300 degrees.
std::vector<GLTestContext::Pixel> probes(const GLTestContext& gl) {
  std::vector<GLTestContext::Pixel> pixels;
  for (double degrees : {18.0, 90.0, 200.0, 300.0}) {
    const double a = degrees * M_PI / 180;
    pixels.push_back(gl.pixelAt(static_cast<int32_t>(std::lround(kGaugeX + 14 * std::sin(a))),
                                static_cast<int32_t>(std::lround(kGaugeY - 14 * std::cos(a)))));
  }
  return pixels;
}

TEST_F(StatusBarGLTest, TheGaugeFillsClockwiseFromTwelve) {
  KREL2_REQUIRE_GL(gl);
  auto* gauge = EnergyIndicator::Indicator::create()->initWith(makeImageId(IMAGE_MAP_COMMON, 11),
                                                               makeImageId(IMAGE_MAP_COMMON, 10),
                                                               makeImageId(IMAGE_MAP_COMMON, 12));
  gauge->setAnchors(BaseElement::CENTER, BaseElement::LEFT | BaseElement::TOP);
  gauge->setPosition(kGaugeX, kGaugeY);
  BaseElement* page = BaseElement::create();
  page->setSize(640, 960);
  page->addChild(gauge);
  auto frameAt = [&](float percent) {
    gauge->setPercent(percent);
    drawAlone(page);
    return probes(gl);
  };
  const std::vector<GLTestContext::Pixel> empty = frameAt(0), full = frameAt(100);
  for (std::size_t i = 0; i < empty.size(); ++i) ASSERT_FALSE(pixelNear(empty[i], full[i], 20)) << i;
  struct Case {
    float percent;
    std::vector<bool> filled;
  };
  const Case cases[] = {{10, {true, false, false, false}}, {50, {true, true, false, false}},
                        {75, {true, true, true, false}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.percent);
    const std::vector<GLTestContext::Pixel> seen = frameAt(c.percent);
    for (std::size_t i = 0; i < seen.size(); ++i) {
      EXPECT_TRUE(pixelNear(seen[i], c.filled[i] ? full[i] : empty[i], 6)) << "probe " << i;
    }
  }
  // When full the glow shows around the disc: the frame differs from one without it.
  frameAt(100);
  const std::vector<GLTestContext::Pixel> withGlow = gl.readFrame();
  gauge->glow->visible = false;
  drawAlone(page);
  EXPECT_GT(countDifferingPixels(withGlow, gl.readFrame(), 8), 50);
}

// While a digit rolls, what the counter draws stays inside the place that rolls: the digits
// passing through it are clipped to it, never a column above and below the number.
TEST_F(StatusBarGLTest, ARollingDigitStaysInsideItsPlace) {
  KREL2_REQUIRE_GL(gl);
  BaseElement* page = BaseElement::create();
  page->setSize(640, 960);
  AnimatedMoney* money = AnimatedMoney::create();
  money->initWithFontId(FONT_BIG, U"0"_qs);
  AnimatedMoney* firstDigit = AnimatedMoney::create();
  firstDigit->initWithFontId(FONT_BIG, U"5"_qs);
  money->setAnchors(BaseElement::LEFT | BaseElement::VCENTER, BaseElement::LEFT | BaseElement::TOP);
  money->setPosition(200, 300);
  page->addChild(money);
  // From "0" to "56" the first place rolls first, over the hidden "0": all that shows is the roll.
  money->setText(U"56"_qs, -1);
  ASSERT_EQ(money->rollingPosition(), 0);
  int32_t frames = 0, inside = 0;
  for (; frames < 12 && money->rollingPosition() == 0; ++frames) {
    SCOPED_TRACE(frames);
    drawAlone(page);
    const int32_t left = static_cast<int32_t>(money->drawX), top = static_cast<int32_t>(money->drawY);
    const int32_t right = left + static_cast<int32_t>(std::ceil(firstDigit->width));
    const int32_t bottom = top + static_cast<int32_t>(std::ceil(money->height));
    const std::vector<GLTestContext::Pixel> pixels = gl.readFrame();
    int32_t outside = 0, glyphs = 0, lastLitRow = -100;
    for (int32_t y = 0; y < gl.height(); ++y) {
      for (int32_t x = 0; x < gl.width(); ++x) {
        const GLTestContext::Pixel& p = pixels[static_cast<std::size_t>(y * gl.width() + x)];
        if (p.r + p.g + p.b < 30) continue;
        const bool in = x >= left - 1 && x <= right + 1 && y >= top - 1 && y <= bottom + 1;
        (in ? inside : outside) += 1;
        // One digit at a time: lit rows make a single run (a gap of a few rows starts another).
        if (y - lastLitRow > 4) ++glyphs;
        lastLitRow = y;
      }
    }
    EXPECT_LE(glyphs, 1);
    EXPECT_EQ(outside, 0) << "place " << left << "," << top << " - " << right << "," << bottom;
    money->update(1.0f / 60);
  }
  EXPECT_GT(frames, 3);
  EXPECT_GT(inside, 0);
}

TEST_F(StatusBarGLTest, UnlimitedEnergyShowsTheGlowAndNoBase) {
  KREL2_REQUIRE_GL(gl);
  Preferences::sharedInstance->setInt(-1, ENERGY_MAX_POOL, false);
  EnergyIndicator* energy = EnergyIndicator::create()->initWith(-1, nullptr);
  EXPECT_TRUE(energy->gauge->glow->visible);
  EXPECT_FALSE(energy->gauge->base->visible);
  EXPECT_EQ(energy->gauge->comparison, static_cast<uint32_t>(GL_EQUAL));
}

TEST_F(StatusBarGLTest, TheMapsStatusBar) {
  KREL2_REQUIRE_GL(gl);
  Preferences::sharedInstance->setInt(17, ENERGY_CURRENT, false);
  StatusBar* bar = StatusBar::create()->initWith(StatusBar::kMap, nullptr);
  bar->coins->text->setTextWithoutAnimation(U"1250"_qs, -1);
  bar->coins->layout();
  bar->update(0);
  drawAlone(bar);
  EXPECT_TRUE(matchesGolden(gl, {0, 0, 640, 100}, KREL2_PLAY_GOLDEN_DIR, "status_bar_map.png"));
}

TEST_F(StatusBarGLTest, TheStartHubOnTheMapForTheFirstLevel) {
  KREL2_REQUIRE_GL(gl);
  ProgressPrefs::setCurrentPack(0);
  ProgressPrefs::setCurrentLevel(0);
  BlueStartHub* hub = BlueStartHub::create()->initWithLocation(BlueStartHub::kWorldMap);
  hub->showWithTab(BlueStartHub::chooseMapTab(0, 0), nullptr, false);
  for (int32_t i = 0; i < 60; ++i) hub->update(1.0f / 30);
  drawAlone(hub);
  EXPECT_TRUE(matchesGolden(gl, {0, 0, 640, 960}, KREL2_PLAY_GOLDEN_DIR, "start_hub_map_first_level.png"));
}

// Past the first levels, with the fruit medal won: the classic and challenge medals' empty slots
// show their missions' signs beside the won medal, and no tab is locked.
TEST_F(StatusBarGLTest, TheStartHubOnTheMapWithTheFruitMedalWon) {
  KREL2_REQUIRE_GL(gl);
  ProgressPrefs::setCurrentPack(0);
  ProgressPrefs::setCurrentLevel(5);
  ProgressPrefs::setMedal(0, 5, 1, true);
  Preferences::sharedInstance->setBool(true, PREFS_FTP_2ND_3RD_MEDALS_INTRODUCED, false);
  BlueStartHub* hub = BlueStartHub::create()->initWithLocation(BlueStartHub::kWorldMap);
  hub->showWithTab(BlueStartHub::chooseMapTab(0, 5), nullptr, false);
  for (int32_t i = 0; i < 60; ++i) hub->update(1.0f / 30);
  drawAlone(hub);
  EXPECT_TRUE(matchesGolden(gl, {0, 0, 640, 960}, KREL2_PLAY_GOLDEN_DIR, "start_hub_map_fruit_medal_won.png"));
}

}  // namespace
