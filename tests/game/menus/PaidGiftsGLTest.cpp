// The paid edition's gifts and previews drawn on the paid bundle's art at a fixed frame (seeded),
// each compared with its golden: the power gift (hints) and the winter set's gift, each then left
// by its button; the hero with a hat on the paid pedestal and a candy in the paid frame.
// Regenerate the goldens with KREL2_UPDATE_GOLDEN=1 (tests/support/GoldenImage.h).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/menus/popups/GiftPopups.h"
#include "game/play/StorePreviews.h"
#include "game/resources/ResourceIds.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvClock.h"
#include "qvframework/core/QvRandom.h"
#include "tests/game/BundleGLTestSupport.h"
#include "tests/game/menus/PopupTapping.h"
#include "tests/support/GoldenImage.h"

namespace {

using namespace PopupTapping;

class PaidGiftsGLTest : public BundleGLTest {
 protected:
  void SetUp() override {
    GLEngineTest::SetUp();
    if (!gl.valid()) return;
    openBundle({STRINGS_TABLE, FONT_BIG, FONT_SMALL, IMAGE_POPUP, IMAGE_BUTTON_ROUND, IMAGE_BUTTON_LONG,
                IMAGE_INAPP_STORE, IMAGE_INAPP_STORE_TABS, IMAGE_CHOMPEL_HATS, IMAGE_CHOMPEL, IMAGE_CANDIES,
                ELEMENT_BUTTON_ROUND, ELEMENT_BUTTON_LONG, ELEMENT_POPUP, ELEMENT_INAPP_STORE, ELEMENT_CHOMPEL});
    prefs = (new Preferences())->init();
    Preferences::sharedInstance = prefs;
    QvF::Clock::setVirtual(1.7e9);
    QvF::Random::seed(5);
  }
  void TearDown() override {
    Preferences::sharedInstance = nullptr;
    qvClear(prefs);
    BundleGLTest::TearDown();
  }
  // The element on a screen, run for the frames, drawn and compared.
  BaseElement* drawn(BaseElement* element, int frames, const std::string& golden) {
    BaseElement* screen = centredOnScreen(element, frames);
    gl.beginFrame();
    screen->draw();
    EXPECT_TRUE(matchesGolden(gl, {0, 0, 640, 960}, KREL2_GAME_GOLDEN_DIR, "paid_" + golden + ".png"));
    return screen;
  }

  Preferences* prefs = nullptr;
};

// The button opens the box, then the popup goes.
TEST_F(PaidGiftsGLTest, EachGiftDrawsItselfAndItsButtonOpensItAndLeavesIt) {
  KREL2_REQUIRE_GL(gl);
  struct Case {
    const char* golden;
    std::function<Popup*()> make;
  };
  const Case cases[] = {
      {"power_gift_hints", [] { return PowerGiftPopup::create()->initWithType(3); }},
      {"winter_set_gift", [] { return WinterSetGiftPopup::create()->init(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    Popup* popup = c.make();
    ASSERT_NE(popup, nullptr);
    Closer closer;
    popup->delegate = &closer;
    BaseElement* screen = drawn(popup, 90, c.golden);
    QvRef<BaseElement> keep(screen);
    Button* button = buttonWithId(popup, Krel2Popup::kCloseButtonId);
    ASSERT_NE(button, nullptr);
    tapAtItsCentre(screen, button);
    EXPECT_TRUE(static_cast<GiftPopup*>(popup)->opened);
    run(screen, 160);
    EXPECT_EQ(closer.closePressed, 1);
    EXPECT_EQ(closer.closed, 1);
    EXPECT_TRUE(popup->isMarkedForRemoval());
    popup->delegate = nullptr;
  }
}

TEST_F(PaidGiftsGLTest, TheHatAndCandyPreviewsStandOnThePaidPieces) {
  KREL2_REQUIRE_GL(gl);
  struct Case {
    const char* golden;
    int32_t row, column;
  };
  for (const Case& c : {Case{"hat_preview", 4, 6}, Case{"candy_preview", 5, 7}}) {
    SCOPED_TRACE(c.golden);
    BaseElement* preview = StorePreviews::createItemPreview(c.row, c.column);
    ASSERT_NE(preview, nullptr);
    preview->setScale(2);
    QvRef<BaseElement> keep(drawn(preview, 20, c.golden));
  }
}

}  // namespace
